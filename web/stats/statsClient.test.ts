import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { createStatsClient, transportFor, type StatsTransport } from "./statsClient";

const COLLECT = { measurementId: "G-TEST", apiSecret: "top-secret", origin: "https://collect.example" };
const ADDRESS = "https://collect.example/mp/collect?measurement_id=G-TEST&api_secret=top-secret";
const LOADED_AT = 1_700_000_000_500;

interface NativeCall {
  command: string;
  args: Record<string, unknown>;
}

let clock: number;
let beacon: ReturnType<typeof vi.fn>;
let native: NativeCall[];

beforeEach(() => {
  clock = LOADED_AT;
  native = [];
  beacon = vi.fn(() => true);
  vi.stubGlobal("navigator", { sendBeacon: beacon });
});
afterEach(() => vi.unstubAllGlobals());

function client(transport: StatsTransport, collect = COLLECT, callNative?: (command: string) => unknown) {
  return createStatsClient({
    transport,
    collect,
    now: () => clock,
    sendBeacon: (url, body) => navigator.sendBeacon(url, body),
    callNative: (command, args) => {
      native.push({ command, args });
      return callNative ? callNative(command) : Promise.resolve(null);
    },
  });
}

function sentEvents(): { name: string; params: Record<string, unknown>; clientId: string }[] {
  return beacon.mock.calls.map(([url, body]) => {
    expect(url).toBe(ADDRESS);
    const parsed = JSON.parse(body as string);
    expect(Object.keys(parsed)).toEqual(["client_id", "events"]);
    expect(parsed.events).toHaveLength(1);
    return { name: parsed.events[0].name, params: parsed.events[0].params, clientId: parsed.client_id };
  });
}

describe("transport by run mode", () => {
  test.each([
    { mode: { inShell: true, isMobile: false }, expected: "desktop" },
    { mode: { inShell: true, isMobile: true }, expected: "phone" },
    { mode: { inShell: false, isMobile: false }, expected: "none" },
    { mode: { inShell: false, isMobile: true }, expected: "none" },
  ])("%j", ({ mode, expected }) => {
    expect(transportFor(mode)).toBe(expected);
  });
});

describe("desktop transport", () => {
  test("without consent nothing is sent", () => {
    const stats = client("desktop");
    stats.trackEvent("log_event", { type: "fed" });
    stats.initStats({ consent: false, clientId: "c-1" });
    stats.trackEvent("log_event", { type: "fed" });
    stats.sendErrorReport("boom");
    stats.setStatsConsent(false, "c-1");
    stats.trackEvent("pet_deleted");
    // Only a real true counts as consent.
    stats.setStatsConsent("true" as unknown as boolean, "c-1");
    stats.trackEvent("pet_deleted");
    stats.initStats({ consent: "yes", clientId: "c-1" });
    stats.trackEvent("pet_deleted");
    expect(beacon).not.toHaveBeenCalled();
    expect(native).toEqual([]);
  });

  test("events before the document is ready are dropped, not kept for later", () => {
    const stats = client("desktop");
    stats.trackEvent("early");
    stats.initStats({ consent: true, clientId: "c-1" });
    expect(sentEvents().map((e) => e.name)).toEqual(["app_open"]);
  });

  test("stored consent: app_open with the platform, under the stored client id", () => {
    const stats = client("desktop");
    clock = LOADED_AT + 1234;
    stats.initStats({ consent: true, clientId: "c-1" });
    expect(sentEvents()).toEqual([
      { name: "app_open", clientId: "c-1", params: { platform: "windows", session_id: "1700000000", engagement_time_msec: 1234 } },
    ]);
  });

  test("cleaned parameters in order, then the session keys; engagement time at least 1", () => {
    const stats = client("desktop");
    stats.initStats({ consent: true, clientId: "c-1" });
    stats.trackEvent("log_event", { type: "x".repeat(150), today: true, skipped: undefined });
    clock += 250;
    stats.trackEvent("backfill", { count: 3 });
    const [, first, second] = sentEvents();
    expect(Object.keys(first.params)).toEqual(["type", "today", "session_id", "engagement_time_msec"]);
    expect(first.params).toMatchObject({ type: "x".repeat(100), today: 1, engagement_time_msec: 1 });
    expect(second.params).toEqual({ count: 3, session_id: "1700000000", engagement_time_msec: 250 });
  });

  test("stored consent without a client id sends nothing until an id is set", () => {
    const stats = client("desktop");
    stats.initStats({ consent: true });
    stats.trackEvent("log_event", { type: "fed" });
    expect(beacon).not.toHaveBeenCalled();
    stats.setStatsConsent(true, "c-2");
    expect(sentEvents().map((e) => [e.name, e.clientId])).toEqual([["analytics_opt_in", "c-2"]]);
  });

  test("a first yes sends analytics_opt_in and no app_open; a later no stops everything", () => {
    const stats = client("desktop");
    stats.initStats({});
    stats.setStatsConsent(true, "c-3");
    stats.trackEvent("pet_added", { species: "snake", custom_photo: false });
    stats.setStatsConsent(false, "c-3");
    stats.trackEvent("pet_deleted");
    stats.sendErrorReport("late");
    expect(sentEvents().map((e) => e.name)).toEqual(["analytics_opt_in", "pet_added"]);
    expect(native).toEqual([]);
  });

  test("a refused or throwing beacon is ignored", () => {
    const stats = client("desktop");
    stats.initStats({ consent: true, clientId: "c-1" });
    beacon.mockImplementationOnce(() => false);
    expect(() => stats.trackEvent("a")).not.toThrow();
    beacon.mockImplementationOnce(() => {
      throw new TypeError(`Failed to send beacon to ${ADDRESS}`);
    });
    expect(() => stats.trackEvent("b")).not.toThrow();
    stats.trackEvent("c");
    expect(beacon).toHaveBeenCalledTimes(4);
  });

  // A parameter the body cannot carry, or one that throws when read, loses its event only.
  test.each([
    { name: "a value JSON cannot write", params: { count: 10n as unknown as number } },
    { name: "a throwing parameter", params: Object.defineProperty({}, "type", { enumerable: true, get: () => { throw new Error("gone"); } }) },
  ])("trackEvent never throws: $name", ({ params }) => {
    for (const transport of ["desktop", "phone"] as const) {
      const stats = client(transport);
      stats.initStats({ consent: true, clientId: "c-1" });
      expect(() => stats.trackEvent("log_event", params)).not.toThrow();
      stats.trackEvent("after");
    }
    expect(sentEvents().map((e) => e.name)).toEqual(["app_open", "after"]);
    expect(native.at(-1)).toEqual({ command: "log_event", args: { name: "after", params: {} } });
  });

  test.each([
    { name: "no measurement id", collect: { ...COLLECT, measurementId: "" } },
    { name: "no secret", collect: { ...COLLECT, apiSecret: "" } },
    { name: "no origin", collect: { ...COLLECT, origin: "" } },
  ])("unconfigured build ($name) sends nothing", ({ collect }) => {
    const stats = client("desktop", collect);
    stats.initStats({ consent: true, clientId: "c-1" });
    stats.trackEvent("log_event");
    expect(beacon).not.toHaveBeenCalled();
  });

  test("error reports go out as app_error with 100 characters and never carry the secret", () => {
    const stats = client("desktop");
    stats.initStats({ consent: true, clientId: "c-1" });
    stats.sendErrorReport("m".repeat(600), "stack");
    stats.sendErrorReport(`fetch ${ADDRESS} failed`);
    const [, long, leaky] = sentEvents();
    expect(long.name).toBe("app_error");
    expect(long.params.message).toBe("m".repeat(100));
    expect(leaky.params.message).not.toContain("top-secret");
    expect(leaky.params.message).toBe("fetch https://collect.example/mp/collect?measurement_id=G-TEST&api_secret=[redacted] failed");
  });
});

describe("phone transport", () => {
  test("consent is passed to the plug-in, also when it is no", () => {
    const stats = client("phone");
    stats.initStats({});
    stats.trackEvent("log_event", { type: "fed" });
    stats.sendErrorReport("boom");
    stats.setStatsConsent(false, "c-1");
    expect(native).toEqual([
      { command: "set_consent", args: { enabled: false } },
      { command: "set_consent", args: { enabled: false } },
    ]);
    expect(beacon).not.toHaveBeenCalled();
  });

  test("events go to log_event with cleaned parameters and no session keys, client id or not", () => {
    const stats = client("phone");
    stats.initStats({ consent: true });
    stats.trackEvent("log_event", { type: "shed", today: false, none: null });
    stats.setStatsConsent(true, "c-1");
    expect(native).toEqual([
      { command: "set_consent", args: { enabled: true } },
      { command: "log_event", args: { name: "app_open", params: { platform: "android" } } },
      { command: "log_event", args: { name: "log_event", params: { type: "shed", today: 0 } } },
      { command: "set_consent", args: { enabled: true } },
      { command: "log_event", args: { name: "analytics_opt_in", params: {} } },
    ]);
    expect(beacon).not.toHaveBeenCalled();
  });

  test.each([
    { name: "long message and stack are cut", message: "m".repeat(600), stack: "s".repeat(5000), expected: { message: "m".repeat(500), stack: "s".repeat(4000) } },
    { name: "no stack, no stack key", message: "boom", stack: undefined, expected: { message: "boom" } },
  ])("record_error: $name", ({ message, stack, expected }) => {
    const stats = client("phone");
    stats.initStats({ consent: true, clientId: "c-1" });
    native = [];
    stats.sendErrorReport(message, stack);
    expect(native).toEqual([{ command: "record_error", args: expected }]);
  });

  test("failing plug-in calls are swallowed", async () => {
    const rejecting = client("phone", COLLECT, () => Promise.reject(new Error("no plug-in")));
    const throwing = client("phone", COLLECT, () => {
      throw new Error("no bridge");
    });
    for (const stats of [rejecting, throwing]) {
      expect(() => stats.initStats({ consent: true, clientId: "c-1" })).not.toThrow();
      expect(() => stats.trackEvent("a")).not.toThrow();
    }
    // An unhandled rejection would fail the run once the microtasks have settled.
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
});

describe("plain browser", () => {
  test("nothing leaves the page whatever the consent", () => {
    const stats = client("none");
    stats.initStats({ consent: true, clientId: "c-1" });
    stats.setStatsConsent(true, "c-1");
    stats.trackEvent("log_event", { type: "fed" });
    stats.sendErrorReport("boom", "stack");
    expect(beacon).not.toHaveBeenCalled();
    expect(native).toEqual([]);
  });
});
