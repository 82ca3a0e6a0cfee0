// The page's one statistics client, bound to the run mode and the build's collection settings.
import { desktopShell, inShell, isMobile } from "../data/runMode";
import { invoke } from "../shell/bridge";
import { collectSettingsProblem, readCollectSettings } from "./buildSettings";
import { listenForErrors } from "./errorReports";
import type { StatsParams } from "./params";
import { createStatsClient, transportFor, type StoredConsent } from "./statsClient";

export type { StatsParams } from "./params";
export type { StoredConsent } from "./statsClient";

const PLUGIN = "plugin:mossfern-native|";

const collect = readCollectSettings(import.meta.env as Record<string, unknown>);
const problem = collectSettingsProblem(collect);
if (problem !== null && desktopShell) console.warn(problem);

const client = createStatsClient({
  transport: transportFor({ inShell, isMobile }),
  collect,
  now: () => Date.now(),
  sendBeacon: (url, body) => navigator.sendBeacon(url, body),
  callNative: (command, args) => invoke(PLUGIN + command, args),
});

/** Once per page load, when the document is ready, with the stored answer and client id. */
export function initStats(stored: StoredConsent): void {
  client.initStats(stored);
}

/** At every answer of the user; a yes also reports "analytics_opt_in". */
export function setStatsConsent(consent: boolean, clientId: string): void {
  client.setStatsConsent(consent, clientId);
}

/** Reports one usage event; does nothing without consent and never fails. */
export function trackEvent(name: string, params?: StatsParams): void {
  client.trackEvent(name, params);
}

export function sendErrorReport(message: string, stack?: string): void {
  client.sendErrorReport(message, stack);
}

/** Reports uncaught errors and unhandled rejections; consent is tested at each report. */
export function installErrorHandlers(): void {
  if (typeof window === "undefined") return;
  listenForErrors(window, sendErrorReport);
}
