// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell } from "../data/fakeShell";
import { dispatchShellEvent, emit, listen } from "./event";

afterEach(() => {
  removeFakeShell();
  delete window.__mossfernDispatchEvent;
});

function shellWithIds() {
  let next = 1;
  return installFakeShell({ "event|listen": () => next++ });
}

describe("shell events", () => {
  it("delivers the shell's events to the listeners of that name until they stop", async () => {
    const calls = shellWithIds();
    const moved: unknown[] = [];
    const other: unknown[] = [];
    const stopMoved = await listen("window|moved", (e) => moved.push([e.id, e.payload]));
    await listen("other", (e) => other.push(e.payload));

    // The shell reaches the page through the entry installed on the window.
    window.__mossfernDispatchEvent?.("window|moved", { x: 1, y: 2 });
    dispatchShellEvent("unheard", {});
    expect(moved).toEqual([[1, { x: 1, y: 2 }]]);
    expect(other).toEqual([]);

    stopMoved();
    stopMoved();
    dispatchShellEvent("window|moved", { x: 3, y: 4 });
    expect(moved).toHaveLength(1);
    expect(calls.map((c) => [c.name, c.args])).toEqual([
      ["event|listen", { event: "window|moved" }],
      ["event|listen", { event: "other" }],
      ["event|unlisten", { event: "window|moved", id: 1 }],
    ]);
  });

  it("hears an event the shell sends before its answer to the listen call has come back", async () => {
    // The shell delivers from the moment it has taken the call in; its answer travels behind.
    installFakeShell({
      "event|listen": () => {
        dispatchShellEvent("window|moved", { x: 5, y: 6 });
        return 3;
      },
    });
    const moved: unknown[] = [];
    await listen("window|moved", (e) => moved.push(e.payload));
    dispatchShellEvent("window|moved", { x: 7, y: 8 });
    expect(moved).toEqual([{ x: 5, y: 6 }, { x: 7, y: 8 }]);
  });

  it("keeps delivering to the others when one handler throws", async () => {
    shellWithIds();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const got: unknown[] = [];
    await listen("e", () => {
      throw new Error("boom");
    });
    await listen("e", (e) => got.push(e.payload));
    dispatchShellEvent("e", 7);
    expect(got).toEqual([7]);
    expect(error).toHaveBeenCalledOnce();
  });

  it("fails to listen without a listener id and outside the shell; emits with or without a payload", async () => {
    installFakeShell({ "event|listen": () => null });
    const heard: unknown[] = [];
    await expect(listen("e", (e) => heard.push(e.payload))).rejects.toThrow("no listener id");
    dispatchShellEvent("e", 1);
    expect(heard).toEqual([]);
    const calls = installFakeShell();
    await emit("a");
    await emit("b", { n: 1 });
    expect(calls.map((c) => c.args)).toEqual([{ event: "a" }, { event: "b", payload: { n: 1 } }]);
    removeFakeShell();
    await expect(listen("e", () => {})).rejects.toBe("no shell bridge");
  });
});
