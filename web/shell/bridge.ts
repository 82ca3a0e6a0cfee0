// The one way the page reaches native code: the bridge object that the window shell injects
// before the page's scripts run. Outside the shell (a plain browser) it is absent.

export interface ShellBridge {
  /** Resolves with the call's JSON answer, rejects with its error text. */
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  /**
   * The desktop shell's read of the stored document: load_data's answer with its `json` already
   * parsed, crossing once instead of as escaped text; still text when nothing is stored, or when
   * a key may read "__proto__", which a script literal would take for the prototype.
   */
  loadData?(): Promise<unknown>;
}

declare global {
  interface Window {
    mossfernShell?: ShellBridge;
    /** The document read that the start page began before the page's modules were fetched. */
    mossfernEarlyRead?: Promise<unknown>;
  }
}

/** The injected bridge, or undefined in a plain browser. Read at call time so tests can swap it. */
export function shellBridge(): ShellBridge | undefined {
  return typeof window === "undefined" ? undefined : window.mossfernShell;
}

/** Calls a native command or a prefixed shell service ("dialog|open", "window|show", …). */
export function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = shellBridge();
  if (!bridge) return Promise.reject("no shell bridge");
  return bridge.invoke(name, args) as Promise<T>;
}

/**
 * The document read the start page began, handed out once; later, a new read. Undefined when the
 * bridge has no document read (then load_data is invoked).
 */
export function takeDocumentRead(): Promise<unknown> | undefined {
  if (typeof window === "undefined") return undefined;
  const early = window.mossfernEarlyRead;
  if (early !== undefined) {
    delete window.mossfernEarlyRead;
    return early;
  }
  return shellBridge()?.loadData?.();
}
