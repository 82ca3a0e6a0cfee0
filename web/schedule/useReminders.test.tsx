// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CareDocument } from "../data/document";
import { doc, event, mar, pet } from "./testFixtures";
import { installFakeShell, setMode, type FakeShell } from "./testShell";
import { remindHourOf, useReminders } from "./useReminders";
import { useToday } from "./useToday";
import { flags } from "../data/testRunMode";

vi.mock("../data/runMode", () => import("../data/testRunMode").then((m) => m.runModeMock));

const at = (h: number, m = 0, s = 0) => new Date(2024, 2, 5, h, m, s);
const advance = (ms: number) =>
  act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
    // let the fake shell's answers settle
    for (let i = 0; i < 20; i++) await Promise.resolve();
  });

/** A pet with reminders on whose daily meal is due on the 5th (after a meal on the 4th). */
function careDoc(fields: Record<string, unknown> = {}, extra: Partial<CareDocument> = {}): CareDocument {
  return doc({ pets: [pet({ remind: true, feedIntervalDays: 1, species: "turtle", ...fields })], events: [event("fed", mar(4))], ...extra });
}

let shell: FakeShell;
const notified = () => shell.callsOf("notification|notify").map((a) => a.title);

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  shell = installFakeShell();
  setMode(flags, "desktop");
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  shell.remove();
});

describe("useReminders delivery", () => {
  it("delivers 1,200 ms after the document is ready, and not before", async () => {
    vi.setSystemTime(at(20));
    const { rerender } = renderHook(({ ready }) => useReminders(careDoc(), ready), { initialProps: { ready: false } });
    await advance(5_000);
    expect(notified()).toEqual([]);
    rerender({ ready: true });
    await advance(1_199);
    expect(notified()).toEqual([]);
    await advance(1);
    expect(notified()).toEqual(["Đến ngày cho Mochi ăn"]);
  });

  it("waits for the last of quick changes before delivering", async () => {
    vi.setSystemTime(at(9));
    const first = careDoc();
    const { rerender } = renderHook(({ raw }) => useReminders(raw, true), { initialProps: { raw: first } });
    await advance(1_000);
    const second = { ...first, events: [...first.events, event("vet", mar(5), { id: "v1" })] };
    rerender({ raw: second });
    await advance(1_000);
    expect(notified()).toEqual([]);
    await advance(200);
    expect(notified()).toEqual(["Đến ngày cho Mochi ăn", "Hôm nay Mochi có lịch thú y"]);
  });

  it("checks every 10 minutes on the desktop, showing at the reminder hour", async () => {
    vi.setSystemTime(at(7, 55));
    renderHook(() => useReminders(careDoc(), true));
    await advance(1_200);
    expect(notified()).toEqual([]);
    await advance(600_000 - 1_200);
    expect(notified()).toEqual(["Đến ngày cho Mochi ăn"]);
    await advance(600_000);
    expect(notified()).toHaveLength(1);
  });

  it("uses the document's reminder hour", async () => {
    vi.setSystemTime(at(9));
    renderHook(() => useReminders(careDoc({}, { settings: { remindHour: 10 } }), true));
    await advance(1_200);
    expect(notified()).toEqual([]);
    await advance(3_600_000);
    expect(notified()).toEqual(["Đến ngày cho Mochi ăn"]);
  });

  it.each([
    [21, 21],
    [6, 6],
    [25, 8],
    [7.5, 8],
    ["9", 8],
    [undefined, 8],
  ])("reads a stored reminder hour of %j as %d", (stored, hour) => {
    expect(remindHourOf(careDoc({}, { settings: { remindHour: stored as number } }))).toBe(hour);
  });

  it("cancels everything scheduled on the phone once no pet wants reminders", async () => {
    setMode(flags, "phone");
    vi.setSystemTime(at(9));
    localStorage.setItem("mossfern-scheduled-ids", "[7]");
    const { result } = renderHook(() => useReminders(careDoc({ remind: false }), true));
    expect(result.current).toEqual([]);
    await advance(1_200);
    expect(shell.callsOf("plugin:notification|cancel")).toEqual([{ notifications: [7] }]);
    expect(localStorage.getItem("mossfern-scheduled-ids")).toBeNull();
    await advance(600_000);
    expect(shell.names()).toEqual(["plugin:notification|cancel"]);
  });

  it("rebuilds the list after midnight while nothing else changes", async () => {
    vi.setSystemTime(at(23, 59, 30));
    const raw = careDoc();
    const { result } = renderHook(() => useReminders(raw, true));
    expect(result.current[0].key).toBe(`feed:p1:${mar(5)}`);
    await advance(31_000);
    expect(result.current[0].key).toBe(`feedlate:p1:${mar(6)}`);
  });
});

describe("useReminders hand-over of a waiting switch", () => {
  it("hands the pet over at once when the permission is there", async () => {
    localStorage.setItem("mossfern-pending-remind", "p1");
    const onPending = vi.fn();
    renderHook(() => useReminders(careDoc({ remind: false }), true, onPending));
    await advance(0);
    expect(onPending.mock.calls).toEqual([["p1"]]);
    expect(localStorage.getItem("mossfern-pending-remind")).toBeNull();
  });

  it("tries again on focus and visibility until the permission is granted, never while hidden", async () => {
    localStorage.setItem("mossfern-pending-remind", "p1");
    shell.answers["notification|is_permission_granted"] = () => false;
    const onPending = vi.fn();
    renderHook(() => useReminders(careDoc({ remind: false }), true, onPending));
    await advance(0);
    window.dispatchEvent(new Event("focus"));
    await advance(0);
    expect(onPending).not.toHaveBeenCalled();
    expect(localStorage.getItem("mossfern-pending-remind")).toBe("p1");

    shell.answers["notification|is_permission_granted"] = () => true;
    const visibility = vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    document.dispatchEvent(new Event("visibilitychange"));
    await advance(0);
    expect(onPending).not.toHaveBeenCalled();

    visibility.mockReturnValue("visible");
    document.dispatchEvent(new Event("visibilitychange"));
    await advance(0);
    expect(onPending.mock.calls).toEqual([["p1"]]);
  });

  it.each([false, true])("gives a focus its own check while an earlier one waits on the service (which answers %s), handing over once", async (firstAnswer) => {
    localStorage.setItem("mossfern-pending-remind", "p1");
    let answerFirst!: (granted: boolean) => void;
    const answers = [new Promise<boolean>((resolve) => (answerFirst = resolve)), true];
    shell.answers["notification|is_permission_granted"] = () => answers.shift();
    const onPending = vi.fn();
    renderHook(() => useReminders(careDoc({ remind: false }), true, onPending));
    await advance(0);
    window.dispatchEvent(new Event("focus"));
    await advance(0);
    answerFirst(firstAnswer);
    await advance(0);
    expect(onPending.mock.calls).toEqual([["p1"]]);
    expect(localStorage.getItem("mossfern-pending-remind")).toBeNull();
  });

  it("does not look before the document is ready", async () => {
    localStorage.setItem("mossfern-pending-remind", "p1");
    const onPending = vi.fn();
    renderHook(() => useReminders(careDoc(), false, onPending));
    await advance(0);
    expect(onPending).not.toHaveBeenCalled();
    expect(localStorage.getItem("mossfern-pending-remind")).toBe("p1");
  });
});

describe("useToday", () => {
  it("moves on at local midnight, and on focus or visibility after the clock jumped", async () => {
    vi.setSystemTime(at(23, 59));
    const { result } = renderHook(() => useToday());
    expect(result.current).toBe(mar(5));
    await advance(59_999);
    expect(result.current).toBe(mar(5));
    await advance(1);
    expect(result.current).toBe(mar(6));

    // A machine waking from sleep: the clock moves on without any timer having fired.
    vi.setSystemTime(new Date(2024, 2, 9, 10));
    act(() => window.dispatchEvent(new Event("focus")));
    expect(result.current).toBe(mar(9));
    vi.setSystemTime(new Date(2024, 2, 12, 10));
    act(() => document.dispatchEvent(new Event("visibilitychange")));
    expect(result.current).toBe(mar(12));
  });
});
