// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { detectRunMode } from "./runMode";

const DESKTOP_AGENT = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/120 Safari/537.36";

describe("detectRunMode", () => {
  it.each([
    [DESKTOP_AGENT, "", false],
    ["Mozilla/5.0 (Linux; Android 14) Mobile", "", true],
    ["Mozilla/5.0 (IPHONE; CPU iPhone OS 17_0)", "", true],
    ["Mozilla/5.0 (iPad; CPU OS 17_0)", "", true],
    ["Mozilla/5.0 (iPod touch)", "", true],
    [DESKTOP_AGENT, "?mobile", true],
    [DESKTOP_AGENT, "?mobile=0", true],
    [DESKTOP_AGENT, "?a=1&mobile=", true],
    [DESKTOP_AGENT, "?mobiles=1", false],
  ])("%s %s gives isMobile %s", (agent, query, expected) => {
    expect(detectRunMode(agent, query, false).isMobile).toBe(expected);
  });

  it.each([
    [false, false, { isMobile: false, inShell: false, phoneShell: false, desktopShell: false }],
    [false, true, { isMobile: false, inShell: true, phoneShell: false, desktopShell: true }],
    [true, true, { isMobile: true, inShell: true, phoneShell: true, desktopShell: false }],
    [true, false, { isMobile: true, inShell: false, phoneShell: false, desktopShell: false }],
  ])("mobile %s, bridge %s", (mobile, bridge, expected) => {
    expect(detectRunMode(DESKTOP_AGENT, mobile ? "?mobile" : "", bridge)).toEqual(expected);
  });
});

describe("flags at page start", () => {
  afterEach(() => {
    delete window.mossfernShell;
    vi.resetModules();
  });

  it("follows the presence of the shell's bridge", async () => {
    expect((await import("./runMode")).inShell).toBe(false);
    vi.resetModules();
    window.mossfernShell = { invoke: async () => null };
    const mode = await import("./runMode");
    expect([mode.inShell, mode.desktopShell, mode.phoneShell]).toEqual([true, true, false]);
  });
});
