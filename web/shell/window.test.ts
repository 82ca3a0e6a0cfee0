// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, removeFakeShell } from "../data/fakeShell";
import { dispatchShellEvent } from "./event";
import { availableMonitors, currentMonitor, currentWindow, primaryMonitor, WINDOW_MOVED_EVENT } from "./window";

afterEach(removeFakeShell);

const monitor = {
  name: "Dell",
  position: { x: 1920, y: 0 },
  size: { width: 2560, height: 1440 },
  workArea: { position: { x: 1920, y: 0 }, size: { width: 2560, height: 1380 } },
  scaleFactor: 1.5,
};

describe("window main", () => {
  it("sends each operation under its service name with its arguments", async () => {
    const calls = installFakeShell();
    const win = currentWindow();
    await win.show();
    await win.hide();
    await win.setFocus();
    await win.setAlwaysOnTop(false);
    await win.setPosition({ x: 10.4, y: -20.6 });
    await win.startDragging();
    expect(win.label).toBe("main");
    expect(calls.map((c) => [c.name, c.args])).toEqual([
      ["window|show", {}],
      ["window|hide", {}],
      ["window|set_focus", {}],
      ["window|set_always_on_top", { alwaysOnTop: false }],
      ["window|set_position", { x: 10, y: -21 }],
      ["window|start_dragging", {}],
    ]);
    await expect(win.setPosition({ x: Number.NaN, y: 0 })).rejects.toThrow("must be numbers");
  });

  it("reads geometry and states, refusing answers of the wrong shape", async () => {
    const answers: Record<string, unknown> = {
      "window|outer_size": { width: 640, height: 440 },
      "window|outer_position": { x: 5, y: 6 },
      "window|inner_size": { width: "640" },
      "window|scale_factor": 2,
      "window|is_visible": true,
      "window|is_always_on_top": "yes",
    };
    installFakeShell(Object.fromEntries(Object.entries(answers).map(([k, v]) => [k, () => v])));
    const win = currentWindow();
    expect(await win.outerSize()).toEqual({ width: 640, height: 440 });
    expect(await win.outerPosition()).toEqual({ x: 5, y: 6 });
    expect(await win.scaleFactor()).toBe(2);
    expect(await win.isVisible()).toBe(true);
    expect(await win.isAlwaysOnTop()).toBe(false);
    await expect(win.innerSize()).rejects.toThrow("inner size: not a size");
  });

  it("lists monitors with work areas; no current monitor is null", async () => {
    installFakeShell({
      "window|available_monitors": () => [monitor, { ...monitor, name: undefined }],
      "window|current_monitor": () => null,
      "window|primary_monitor": () => ({ ...monitor, workArea: null }),
    });
    expect(await availableMonitors()).toEqual([monitor, { ...monitor, name: "" }]);
    expect(await currentMonitor()).toBeNull();
    await expect(primaryMonitor()).rejects.toThrow("primary monitor: not a monitor");
  });

  it("passes moved events on as positions until unsubscribed", async () => {
    installFakeShell({ "event|listen": () => 9 });
    const seen: unknown[] = [];
    const stop = await currentWindow().onMoved((p) => seen.push(p));
    dispatchShellEvent(WINDOW_MOVED_EVENT, { x: 100, y: 200 });
    stop();
    dispatchShellEvent(WINDOW_MOVED_EVENT, { x: 1, y: 1 });
    expect(seen).toEqual([{ x: 100, y: 200 }]);
  });
});
