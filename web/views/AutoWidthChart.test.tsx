// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AutoWidthChart } from "./AutoWidthChart";

let observers: { callback: ResizeObserverCallback; observed: Element[]; disconnected: boolean }[];
beforeEach(() => {
  observers = [];
  vi.stubGlobal(
    "ResizeObserver",
    class {
      entry: (typeof observers)[number];
      constructor(callback: ResizeObserverCallback) {
        this.entry = { callback, observed: [], disconnected: false };
        observers.push(this.entry);
      }
      observe(el: Element) {
        this.entry.observed.push(el);
      }
      unobserve() {}
      disconnect() {
        this.entry.disconnected = true;
      }
    },
  );
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function resize(width: number) {
  const { callback, observed } = observers[0];
  act(() => callback([{ contentRect: { width } } as ResizeObserverEntry], {} as ResizeObserver));
  return observed[0];
}

describe("AutoWidthChart", () => {
  it("follows its container's width, rounded down and at least 200, with one observer", () => {
    const view = render(<AutoWidthChart points={[{ date: "2026-03-05", value: 85 }]} unit="g" color="#000" />);
    const chart = () => screen.getByRole("img");
    expect(chart().getAttribute("width")).toBe("380");
    expect(resize(431.7)).toBe(chart().parentElement);
    expect(chart().getAttribute("width")).toBe("431");
    resize(150);
    expect(chart().getAttribute("width")).toBe("200");
    expect(chart().getAttribute("height")).toBe("120");
    view.rerender(<AutoWidthChart points={[{ date: "2026-03-06", value: 90 }]} unit="g" color="#000" />);
    expect(observers).toHaveLength(1);
    view.unmount();
    expect(observers[0].disconnected).toBe(true);
  });
});
