// The statistics client: consent, client id and the transport of the run mode. It holds its state
// for one page load only; the answer and the id are kept in the document by the consent hook.
import { collectAddress, collectBody, type CollectSettings } from "./collect";
import { cleanParams, type StatsParams } from "./params";

/** desktop: Measurement Protocol beacons; phone: the phone plug-in; none: a plain browser. */
export type StatsTransport = "desktop" | "phone" | "none";

export function transportFor(mode: { inShell: boolean; isMobile: boolean }): StatsTransport {
  if (!mode.inShell) return "none";
  return mode.isMobile ? "phone" : "desktop";
}

export type NativeStatsCommand = "set_consent" | "log_event" | "record_error";

export interface StatsDeps {
  transport: StatsTransport;
  collect: CollectSettings;
  now: () => number;
  /** The browser's beacon; false or a throw means the event is lost. */
  sendBeacon: (url: string, body: string) => boolean;
  /** A command of the phone plug-in; nobody waits for it. */
  callNative: (command: NativeStatsCommand, args: Record<string, unknown>) => unknown;
}

export interface StoredConsent {
  consent?: unknown;
  clientId?: unknown;
}

export interface StatsClient {
  initStats(stored: StoredConsent): void;
  setStatsConsent(consent: boolean, clientId: string): void;
  trackEvent(name: string, params?: StatsParams): void;
  sendErrorReport(message: string, stack?: string): void;
}

export const PHONE_MESSAGE_LIMIT = 500;
export const PHONE_STACK_LIMIT = 4000;
export const DESKTOP_MESSAGE_LIMIT = 100;
const REDACTED = "[redacted]";

export function createStatsClient(deps: StatsDeps): StatsClient {
  const { transport } = deps;
  const loadedAt = deps.now();
  const sessionId = String(Math.floor(loadedAt / 1000));
  const address = collectAddress(deps.collect);
  let consent = false;
  let clientId = "";
  let lastSent = loadedAt;

  function callNativeStats(command: NativeStatsCommand, args: Record<string, unknown>): void {
    if (transport !== "phone") return;
    try {
      Promise.resolve(deps.callNative(command, args)).catch(() => undefined);
    } catch {
      // a failed plug-in call loses the event, nothing more
    }
  }

  // An error text could quote the collection address; the secret must not travel inside a report.
  function withoutSecret(text: string): string {
    const secret = deps.collect.apiSecret;
    if (secret === "") return text;
    return text.split(secret).join(REDACTED).split(encodeURIComponent(secret)).join(REDACTED);
  }

  // Callers report usage in the middle of their own work (a document change, an export), so
  // nothing about an event, however odd its parameters, may throw back into them.
  function trackEvent(name: string, params?: StatsParams): void {
    if (!consent) return;
    try {
      deliver(name, params);
    } catch {
      // the event is lost, like any failed delivery
    }
  }

  function deliver(name: string, params?: StatsParams): void {
    const cleaned = cleanParams(params);
    if (transport === "phone") {
      callNativeStats("log_event", { name, params: cleaned });
      return;
    }
    if (transport !== "desktop" || clientId === "" || address === null) return;
    const now = deps.now();
    const engagement = Math.max(1, Math.floor(now - lastSent));
    const body = collectBody(clientId, name, cleaned, sessionId, engagement);
    lastSent = now;
    // A refused beacon (false) or a throw loses the event; nobody is told.
    deps.sendBeacon(address, body);
  }

  return {
    initStats(stored) {
      consent = stored?.consent === true;
      clientId = typeof stored?.clientId === "string" ? stored.clientId : "";
      callNativeStats("set_consent", { enabled: consent });
      if (consent) trackEvent("app_open", { platform: transport === "phone" ? "android" : "windows" });
    },

    setStatsConsent(answer, id) {
      // Only a real yes counts; anything else keeps the page silent.
      consent = answer === true;
      clientId = typeof id === "string" ? id : "";
      callNativeStats("set_consent", { enabled: consent });
      if (consent) trackEvent("analytics_opt_in");
    },

    trackEvent,

    sendErrorReport(message, stack) {
      if (!consent) return;
      const text = withoutSecret(typeof message === "string" ? message : String(message));
      if (transport === "phone") {
        const args: Record<string, unknown> = { message: text.slice(0, PHONE_MESSAGE_LIMIT) };
        if (typeof stack === "string") args.stack = withoutSecret(stack).slice(0, PHONE_STACK_LIMIT);
        callNativeStats("record_error", args);
        return;
      }
      trackEvent("app_error", { message: text.slice(0, DESKTOP_MESSAGE_LIMIT) });
    },
  };
}
