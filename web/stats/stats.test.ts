import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

// The page-wide client decides its transport and settings when it loads, so each case loads a
// fresh copy under the run mode and build settings it needs.
async function loadStats(mode: { inShell: boolean; isMobile: boolean }, env: Record<string, string>) {
  vi.resetModules();
  vi.doMock("../data/runMode", () => ({
    isMobile: mode.isMobile,
    inShell: mode.inShell,
    phoneShell: mode.inShell && mode.isMobile,
    desktopShell: mode.inShell && !mode.isMobile,
  }));
  for (const [key, value] of Object.entries(env)) vi.stubEnv(key, value);
  return import("./stats");
}

const CONFIGURED = {
  MOSSFERN_GA_MEASUREMENT_ID: "G-BUILD",
  MOSSFERN_GA_API_SECRET: "build-secret",
  MOSSFERN_GA_ORIGIN: "https://collect.example",
};

let beacon: ReturnType<typeof vi.fn>;
let invoke: ReturnType<typeof vi.fn>;
let warn: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  beacon = vi.fn(() => true);
  invoke = vi.fn(async () => null);
  vi.stubGlobal("navigator", { sendBeacon: beacon, userAgent: "test" });
  vi.stubGlobal("window", { mossfernShell: { invoke }, addEventListener: vi.fn() });
  warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
  vi.doUnmock("../data/runMode");
});

describe("page-wide statistics client", () => {
  test("desktop shell: a Measurement Protocol beacon built from the build settings", async () => {
    const stats = await loadStats({ inShell: true, isMobile: false }, CONFIGURED);
    stats.trackEvent("too_early");
    stats.initStats({ consent: true, clientId: "c-9" });
    expect(beacon).toHaveBeenCalledTimes(1);
    const [url, body] = beacon.mock.calls[0] as [string, string];
    expect(url).toBe("https://collect.example/mp/collect?measurement_id=G-BUILD&api_secret=build-secret");
    const parsed = JSON.parse(body);
    expect(parsed.client_id).toBe("c-9");
    expect(parsed.events[0].name).toBe("app_open");
    expect(parsed.events[0].params.platform).toBe("windows");
    expect(invoke).not.toHaveBeenCalled();
  });

  test("desktop shell without build settings: silent", async () => {
    const stats = await loadStats({ inShell: true, isMobile: false }, {});
    stats.initStats({ consent: true, clientId: "c-9" });
    stats.trackEvent("log_event", { type: "fed" });
    expect(beacon).not.toHaveBeenCalled();
    expect(warn).not.toHaveBeenCalled();
  });

  test("a non-https endpoint is refused with a warning that names neither id nor secret", async () => {
    const stats = await loadStats({ inShell: true, isMobile: false }, { ...CONFIGURED, MOSSFERN_GA_ORIGIN: "http://collect.example" });
    stats.initStats({ consent: true, clientId: "c-9" });
    expect(beacon).not.toHaveBeenCalled();
    expect(warn).toHaveBeenCalledTimes(1);
    const text = String(warn.mock.calls[0]);
    expect(text).toContain("http://collect.example");
    expect(text).not.toContain("build-secret");
    expect(text).not.toContain("G-BUILD");
  });

  test("phone shell: plug-in commands through the bridge, never a beacon", async () => {
    const stats = await loadStats({ inShell: true, isMobile: true }, CONFIGURED);
    stats.initStats({ consent: true, clientId: "c-9" });
    stats.sendErrorReport("boom");
    expect(invoke.mock.calls).toEqual([
      ["plugin:mossfern-native|set_consent", { enabled: true }],
      ["plugin:mossfern-native|log_event", { name: "app_open", params: { platform: "android" } }],
      ["plugin:mossfern-native|record_error", { message: "boom" }],
    ]);
    expect(beacon).not.toHaveBeenCalled();
  });

  test("plain browser: nothing at all", async () => {
    const stats = await loadStats({ inShell: false, isMobile: false }, CONFIGURED);
    stats.initStats({ consent: true, clientId: "c-9" });
    stats.setStatsConsent(true, "c-9");
    stats.sendErrorReport("boom");
    expect(beacon).not.toHaveBeenCalled();
    expect(invoke).not.toHaveBeenCalled();
  });

  test("installErrorHandlers listens for errors and rejections on the window", async () => {
    const stats = await loadStats({ inShell: true, isMobile: false }, CONFIGURED);
    stats.installErrorHandlers();
    const types = (window.addEventListener as ReturnType<typeof vi.fn>).mock.calls.map(([type]) => type);
    expect(types).toEqual(["error", "unhandledrejection"]);
  });
});
