// The one way the page reaches native code: the bridge object that the window shell injects
// before the page's scripts run. Outside the shell (a plain browser) it is absent.

export interface ShellBridge {
  /** Resolves with the call's JSON answer, rejects with its error text. */
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    mossfernShell?: ShellBridge;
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
