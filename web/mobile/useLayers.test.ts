// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { stateDepth, useLayers, type Layer } from "./useLayers";

afterEach(cleanup);

const PET: Layer = { k: "pet", petId: "p1" };
const DAY: Layer = { k: "day", petId: "p1", day: "2026-12-17" };
const FORM: Layer = { k: "form", petId: "p1" };
const NEW: Layer = { k: "form" };

function nextPop(): Promise<void> {
  return new Promise((resolve) => window.addEventListener("popstate", () => resolve(), { once: true }));
}

type Step = ["push", Layer] | ["pop"] | ["go", number];

async function run(steps: Step[]) {
  const hook = renderHook(() => useLayers());
  for (const step of steps) {
    if (step[0] === "push") {
      act(() => hook.result.current.push(step[1]));
      continue;
    }
    const popped = nextPop();
    if (step[0] === "pop") hook.result.current.pop();
    else history.go(step[1]);
    await act(() => popped);
  }
  return {
    kinds: hook.result.current.layers.map((l) => l.k),
    depth: stateDepth(history.state),
    hook,
  };
}

describe("useLayers", () => {
  it("marks the start entry with depth 0, keeping the address", () => {
    history.pushState({ other: true }, "", "/?mobile=1#x");
    renderHook(() => useLayers());
    expect(history.state).toEqual({ depth: 0 });
    expect(location.search + location.hash).toBe("?mobile=1#x");
  });

  it.each<[string, Step[], string[], number]>([
    ["push writes one entry per layer", [["push", PET], ["push", DAY]], ["pet", "day"], 2],
    ["pop closes only the top layer", [["push", PET], ["push", DAY], ["pop"]], ["pet"], 1],
    ["a second back closes the page", [["push", PET], ["push", DAY], ["pop"], ["pop"]], [], 0],
    ["going back two closes form and page", [["push", PET], ["push", FORM], ["go", -2]], [], 0],
    ["going forward reopens nothing", [["push", PET], ["push", DAY], ["pop"], ["go", 1]], ["pet"], 1],
    [
      "after going forward, a new layer is written at its real depth",
      [["push", PET], ["push", DAY], ["pop"], ["go", 1], ["push", NEW]],
      ["pet", "form"],
      2,
    ],
    [
      "after going forward, one back closes the newer layer",
      [["push", PET], ["push", DAY], ["pop"], ["go", 1], ["push", NEW], ["pop"]],
      ["pet"],
      1,
    ],
    [
      "going forward past several closed layers",
      [["push", PET], ["push", DAY], ["go", -2], ["go", 2], ["push", PET], ["pop"]],
      [],
      0,
    ],
  ])("%s", async (_name, steps, kinds, depth) => {
    const result = await run(steps);
    expect(result.kinds).toEqual(kinds);
    expect(result.depth).toBe(depth);
  });

  it("keeps the layers' own fields in order of opening", async () => {
    const { hook } = await run([["push", PET], ["push", DAY]]);
    expect(hook.result.current.layers).toEqual([PET, DAY]);
  });

  it("pop itself changes nothing until the history reports the move", () => {
    const hook = renderHook(() => useLayers());
    act(() => hook.result.current.push(PET));
    act(() => hook.result.current.pop());
    expect(hook.result.current.layers).toEqual([PET]);
  });

  it("while a back is on its way, a second pop and a push do nothing", async () => {
    const hook = renderHook(() => useLayers());
    act(() => {
      hook.result.current.push(PET);
      hook.result.current.push(DAY);
    });
    const popped = nextPop();
    let answers: boolean[] = [];
    act(() => {
      answers = [hook.result.current.pop(), hook.result.current.pop()];
      hook.result.current.push(FORM);
    });
    expect(answers).toEqual([true, false]);
    await act(() => popped);
    expect(hook.result.current.layers).toEqual([PET]);
    expect(stateDepth(history.state)).toBe(1);
    // Once the history has answered, the next back closes the next layer.
    const next = nextPop();
    act(() => void expect(hook.result.current.pop()).toBe(true));
    await act(() => next);
    expect(hook.result.current.layers).toEqual([]);
    expect(stateDepth(history.state)).toBe(0);
  });

  it("never goes back past the page's own first entry", async () => {
    const go = vi.spyOn(history, "go");
    try {
      const hook = renderHook(() => useLayers());
      expect(hook.result.current.pop()).toBe(false);
      expect(hook.result.current.pop(2)).toBe(false);
      expect(go).not.toHaveBeenCalled();
      act(() => hook.result.current.push(PET));
      const popped = nextPop();
      act(() => void hook.result.current.pop(2));
      await act(() => popped);
      expect(go.mock.calls).toEqual([[-1]]);
      expect(hook.result.current.layers).toEqual([]);
    } finally {
      go.mockRestore();
    }
  });

  it.each<[string, unknown]>([
    ["no state", null],
    ["a state of other code", { page: 3 }],
    ["a depth in text", { depth: "1" }],
    ["a depth that is not a number", { depth: Number.NaN }],
    ["a negative depth", { depth: -2 }],
    ["a plain number as state", 1],
  ])("%s counts as depth 0 and closes every layer", (_name, state) => {
    const hook = renderHook(() => useLayers());
    act(() => {
      hook.result.current.push(PET);
      hook.result.current.push(DAY);
    });
    act(() => void window.dispatchEvent(new PopStateEvent("popstate", { state })));
    expect(hook.result.current.layers).toEqual([]);
  });

  it("a fractional depth keeps the whole layers below it", () => {
    const hook = renderHook(() => useLayers());
    act(() => {
      hook.result.current.push(PET);
      hook.result.current.push(DAY);
    });
    act(() => void window.dispatchEvent(new PopStateEvent("popstate", { state: { depth: 1.7 } })));
    expect(hook.result.current.layers).toEqual([PET]);
  });
});
