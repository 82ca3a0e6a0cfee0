// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emptyCareDocument } from "../data/document";
import { flags } from "../data/testRunMode";
import { scheduleSave } from "../data/persistence";
import { installFakeShell, setMode, type FakeShell } from "../schedule/testShell";
import { dispatchShellEvent } from "../shell/event";
import { WINDOW_MOVED_EVENT } from "../shell/window";
import {
  hideToTray,
  isOnTop,
  placeWindow,
  preloadScreenReading,
  quitApp,
  readScreen,
  SaveFailedError,
  setOnTop,
  startDrag,
  takeScreenReading,
  watchWindowMoves,
} from "./windowControl";

vi.mock("../data/runMode", () => import("../data/testRunMode").then((m) => m.runModeMock));

function monitor(x: number, y: number, width: number, height: number, scaleFactor = 1) {
  return {
    name: `m${x}`,
    position: { x, y },
    size: { width, height: height + 40 },
    workArea: { position: { x, y }, size: { width, height } },
    scaleFactor,
  };
}

const LEFT = monitor(0, 0, 1920, 1040);
const RIGHT = monitor(1920, 0, 2560, 1400, 1.5);
// The window is 640 × 440; on LEFT its corner place is (1268, 588).
const LEFT_CORNER = { x: 1268, y: 588 };

let shell: FakeShell;
beforeEach(() => {
  setMode(flags, "desktop");
  shell = installFakeShell({
    "window|outer_size": () => ({ width: 640, height: 440 }),
    "window|available_monitors": () => [LEFT, RIGHT],
    "window|current_monitor": () => LEFT,
    "event|listen": () => 7,
  });
});
afterEach(() => {
  shell.remove();
  vi.useRealTimers();
});

function windowCalls() {
  return shell.calls
    .filter((c) => c.name === "window|set_position" || c.name === "window|show")
    .map((c) => (c.name === "window|show" ? "show" : c.args));
}

describe("placeWindow", () => {
  it.each([
    ["exactly 20 px past the right edge", { x: 1300, y: 100 }, { x: 1300, y: 100 }],
    ["21 px past the right edge", { x: 1301, y: 100 }, LEFT_CORNER],
    ["exactly 20 px past the left and top edges", { x: -20, y: -20 }, { x: -20, y: -20 }],
    ["21 px past the left edge", { x: -21, y: 0 }, LEFT_CORNER],
    ["21 px past the top edge", { x: 0, y: -21 }, LEFT_CORNER],
    ["exactly 20 px past the bottom edge", { x: 0, y: 620 }, { x: 0, y: 620 }],
    ["21 px past the bottom edge", { x: 0, y: 621 }, LEFT_CORNER],
    ["on a monitor that is not the current one", { x: 3000, y: 900 }, { x: 3000, y: 900 }],
    ["on a monitor no longer connected", { x: 5000, y: 200 }, LEFT_CORNER],
    ["a value without numbers", { x: "10", y: 20 }, LEFT_CORNER],
    ["a value that is not a position", "10,20", LEFT_CORNER],
    ["no saved position", undefined, LEFT_CORNER],
  ])("a saved position %s", async (_name, saved, expected) => {
    await placeWindow(saved);
    expect(windowCalls()).toEqual([expected, "show"]);
  });

  it.each([
    [1, 12],
    [1.25, 15],
    [1.5, 18],
    [1.125, 14],
  ])("at scale factor %s the corner margin is %i px", async (scale, margin) => {
    shell.answers["window|current_monitor"] = () => monitor(100, 50, 1600, 860, scale);
    await placeWindow(undefined);
    expect(windowCalls()).toEqual([{ x: 100 + 1600 - 640 - margin, y: 50 + 860 - 440 - margin }, "show"]);
  });

  it("takes the first monitor when there is no current one, and leaves the position alone with none at all", async () => {
    shell.answers["window|current_monitor"] = () => null;
    shell.answers["window|available_monitors"] = () => [RIGHT, LEFT];
    await placeWindow({ x: 99999, y: 0 });
    expect(windowCalls()).toEqual([{ x: 1920 + 2560 - 640 - 18, y: 1400 - 440 - 18 }, "show"]);

    shell.calls.length = 0;
    shell.answers["window|available_monitors"] = () => [];
    await placeWindow({ x: 10, y: 10 });
    expect(windowCalls()).toEqual(["show"]);
  });

  it("answers from a reading of the screen taken earlier, and a failed question counts only where it is used", async () => {
    const reading = readScreen()!;
    shell.calls.length = 0;
    shell.answers["window|current_monitor"] = () => {
      throw "never asked again";
    };
    await placeWindow({ x: 3000, y: 900 }, reading);
    expect(shell.names()).toEqual(["window|set_position", "window|show"]);

    shell.calls.length = 0;
    const failing = readScreen()!;
    await placeWindow({ x: 3000, y: 900 }, failing);
    expect(windowCalls()).toEqual([{ x: 3000, y: 900 }, "show"]);
    await expect(placeWindow(undefined, readScreen())).rejects.toBe("never asked again");
  });

  it("hands out the reading begun with the page once, asked once however often it is begun", async () => {
    preloadScreenReading();
    preloadScreenReading();
    const questions = () => shell.names().filter((name) => name !== "window|set_position" && name !== "window|show");
    expect(questions()).toEqual(["window|outer_size", "window|available_monitors", "window|current_monitor"]);
    await placeWindow({ x: 3000, y: 900 }, takeScreenReading());
    expect(questions()).toHaveLength(3);
    // Taken once: the next one asks anew.
    takeScreenReading();
    expect(questions()).toHaveLength(6);
  });

  it("still shows the window when placing it fails, and passes the failure on", async () => {
    shell.answers["window|available_monitors"] = () => {
      throw "monitors unavailable";
    };
    await expect(placeWindow(undefined)).rejects.toBe("monitors unavailable");
    expect(windowCalls()).toEqual(["show"]);

    shell.calls.length = 0;
    shell.answers["window|available_monitors"] = () => [LEFT, RIGHT];
    shell.answers["window|set_position"] = () => {
      throw "cannot move";
    };
    await expect(placeWindow(undefined)).rejects.toBe("cannot move");
    expect(windowCalls()).toEqual([LEFT_CORNER, "show"]);
  });
});

describe("watchWindowMoves", () => {
  it("hands on the last position once the window has stayed put for 400 ms", async () => {
    vi.useFakeTimers();
    const seen = vi.fn();
    const stop = watchWindowMoves(seen);
    await vi.advanceTimersByTimeAsync(0);
    expect(shell.callsOf("event|listen")).toEqual([{ event: WINDOW_MOVED_EVENT }]);

    dispatchShellEvent(WINDOW_MOVED_EVENT, { x: 1, y: 1 });
    await vi.advanceTimersByTimeAsync(399);
    dispatchShellEvent(WINDOW_MOVED_EVENT, { x: 2, y: 2 });
    await vi.advanceTimersByTimeAsync(399);
    expect(seen).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(seen.mock.calls).toEqual([[{ x: 2, y: 2 }]]);

    dispatchShellEvent(WINDOW_MOVED_EVENT, { x: 2, y: 2 });
    await vi.advanceTimersByTimeAsync(400);
    expect(seen).toHaveBeenCalledTimes(2);

    dispatchShellEvent(WINDOW_MOVED_EVENT, { x: 3, y: 3 });
    stop();
    await vi.advanceTimersByTimeAsync(1000);
    expect(seen).toHaveBeenCalledTimes(2);
    expect(shell.callsOf("event|unlisten")).toEqual([{ event: WINDOW_MOVED_EVENT, id: 7 }]);
  });

  it("stops listening even when stopped before the subscription is in place", async () => {
    const stop = watchWindowMoves(() => {});
    stop();
    await vi.waitFor(() => expect(shell.callsOf("event|unlisten")).toHaveLength(1));
  });
});

describe("hiding, quitting, dragging and pinning", () => {
  it("writes the pending save before hiding or quitting", async () => {
    scheduleSave(emptyCareDocument());
    await hideToTray();
    await quitApp();
    expect(shell.names().filter((n) => n !== "event|listen")).toEqual(["save_data", "window|hide", "save_data", "quit_app"]);
  });

  it("neither hides nor quits when the pending save fails", async () => {
    shell.answers.save_data = () => {
      throw "disk full";
    };
    scheduleSave(emptyCareDocument());
    const hidden = hideToTray();
    await expect(hidden).rejects.toBeInstanceOf(SaveFailedError);
    await expect(hidden).rejects.toThrow("disk full");
    await expect(quitApp()).rejects.toThrow("disk full");
    expect(shell.names()).not.toContain("window|hide");
    expect(shell.names()).not.toContain("quit_app");
  });

  it("reaches the window in the desktop shell only", async () => {
    shell.answers["window|is_always_on_top"] = () => false;
    expect(await isOnTop()).toBe(false);
    await setOnTop(true);
    await startDrag();
    expect(shell.names()).toEqual(["window|is_always_on_top", "window|set_always_on_top", "window|start_dragging"]);

    for (const mode of ["browser", "phone"] as const) {
      setMode(flags, mode);
      shell.calls.length = 0;
      expect(await isOnTop()).toBe(true);
      await setOnTop(false);
      await startDrag();
      await hideToTray();
      await quitApp();
      await placeWindow({ x: 1, y: 1 });
      watchWindowMoves(() => {})();
      expect(shell.names()).toEqual([]);
    }
  });
});
