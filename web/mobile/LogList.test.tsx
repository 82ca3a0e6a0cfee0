// @vitest-environment jsdom
import { cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { addDays } from "../data/days";
import type { CareEvent } from "../data/document";
import { event } from "../schedule/testFixtures";
import { LogList } from "./LogList";

const TODAY = "2026-12-17";
const ago = (n: number) => addDays(TODAY, -n);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 11, 17, 9, 30));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function show(events: CareEvent[]) {
  const calls = { del: vi.fn(), add: vi.fn() };
  const view = render(<LogList events={events} onDelete={calls.del} onAdd={calls.add} />);
  return { calls, view };
}

const headings = () => screen.queryAllByRole("heading").map((h) => h.textContent);
/** Each day's rows as "label detail time". */
const rows = (heading: string) =>
  within(screen.getByRole("region", { name: heading }))
    .getAllByRole("listitem")
    .map((li) => li.textContent!.trim());

describe("LogList", () => {
  it("without events offers today's log and nothing older", async () => {
    const { calls } = show([]);
    expect(screen.getByText("Chưa có ghi chép nào.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Xem cũ hơn" })).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Ghi hôm nay" }));
    expect(calls.add).toHaveBeenCalledTimes(1);
  });

  it("lists 60 days back, then widens by 90 days until the oldest event", async () => {
    show([
      event("poop", ago(60)),
      event("poop", ago(61)),
      event("poop", ago(150)),
      event("note", ago(151), { text: "cũ nhất" }),
    ]);
    expect(headings()).toEqual(["Chủ nhật, 18/10/2026"]);
    await userEvent.click(screen.getByRole("button", { name: "Xem cũ hơn" }));
    expect(headings()).toEqual(["Chủ nhật, 18/10/2026", "Thứ 7, 17/10/2026", "Thứ 2, 20/7/2026"]);
    await userEvent.click(screen.getByRole("button", { name: "Xem cũ hơn" }));
    expect(headings()).toHaveLength(4);
    expect(screen.getByText("cũ nhất")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Xem cũ hơn" })).toBeNull();
  });

  it("puts later days first, future ones included, and empty-time meals last in their day", () => {
    show([
      event("fed", TODAY, { time: "", text: "chuột", auto: true }),
      event("weight", TODAY, { time: "08:05", value: 1240 }),
      event("fed", TODAY, { time: "18:30", qty: 2, text: "chuột" }),
      event("vet", addDays(TODAY, 3), { time: "09:00", text: "tiêm" }),
      event("note", ago(1), { text: "a" }),
      event("note", ago(1), { text: "b" }),
    ]);
    expect(headings()).toEqual(["Chủ nhật, 20/12/2026", "Hôm nay", "Thứ 4, 16/12/2026"]);
    expect(rows("Hôm nay")).toEqual(["Cho ăn 2 × chuột18:30", "Cân nặng 1.240 g08:05", "Cho ăn chuột"]);
    expect(rows("Thứ 4, 16/12/2026")).toEqual(["Ghi chú a", "Ghi chú b"]);
  });

  it("deletes at once; a day without rows loses its heading", async () => {
    const only = event("shed", ago(2));
    const { calls, view } = show([only, event("poop", ago(3))]);
    await userEvent.click(within(screen.getByRole("region", { name: "Thứ 3, 15/12/2026" })).getByRole("button", { name: "Xoá" }));
    expect(calls.del).toHaveBeenCalledWith(only.id);
    view.rerender(<LogList events={[event("poop", ago(3))]} onDelete={calls.del} onAdd={calls.add} />);
    expect(headings()).toEqual(["Thứ 2, 14/12/2026"]);
  });

  it("shows events of unknown types and damaged dates without stopping", () => {
    show([event("constructor", TODAY, { text: "lạ" }), event("note", "2026-13-xx", { text: "hỏng" })]);
    expect(rows("Hôm nay")).toEqual(["constructor lạ"]);
    expect(rows("2026-13-xx")).toEqual(["Ghi chú hỏng"]);
  });

  it("starts at 60 days again when shown anew", async () => {
    const events = [event("poop", ago(1)), event("poop", ago(100))];
    const { view } = show(events);
    await userEvent.click(screen.getByRole("button", { name: "Xem cũ hơn" }));
    expect(headings()).toHaveLength(2);
    view.unmount();
    show(events);
    expect(headings()).toHaveLength(1);
  });
});
