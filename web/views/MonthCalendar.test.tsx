// @vitest-environment jsdom
import { act, cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CareEvent } from "../data/document";
import type { PredictedEvent } from "../schedule";
import { MonthCalendar, type MonthCalendarProps } from "./MonthCalendar";
import * as grid from "./monthGrid";

vi.mock("./monthGrid", async (importOriginal) => {
  const actual = await importOriginal<typeof import("./monthGrid")>();
  return { ...actual, monthGrid: vi.fn(actual.monthGrid) };
});

let serial = 0;
function ev(type: string, date: string): CareEvent {
  serial += 1;
  return { id: `e${serial}`, petId: "p1", date, type, updatedAt: "2026-01-01T00:00:00.000Z" } as CareEvent;
}
const guess = (type: PredictedEvent["type"], day: string, label: string = type): PredictedEvent => ({ day, type, label });

const MARCH = { y: 2026, m: 2 };

function show(props: Partial<MonthCalendarProps> = {}) {
  const handlers = { onMonth: vi.fn(), onPickDay: vi.fn() };
  const all = { events: [], month: MARCH, ...handlers, ...props };
  const view = render(<MonthCalendar {...all} />);
  return { ...handlers, view, rerender: (next: Partial<MonthCalendarProps>) => view.rerender(<MonthCalendar {...all} {...next} />) };
}

/** The day cell of the shown month by its day number. */
function cell(day: number): HTMLElement {
  return screen.getByRole("button", { name: new RegExp(`^Ngày ${day}(\\D|$)`) });
}
function icons(el: HTMLElement) {
  return [...el.querySelectorAll(".cal-icons svg")].map((svg) => (svg.classList.contains("ghost") ? "ghost" : svg.getAttribute("stroke")));
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 2, 10, 9, 30));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("MonthCalendar day cells", () => {
  it("shows the month title, weekday headings, empty lead cells and every day", () => {
    const { view } = show();
    expect(screen.getByTitle("Về tháng hiện tại").textContent).toBe("Tháng 3 2026");
    expect([...view.container.querySelectorAll(".cal-wd")].map((h) => h.textContent)).toEqual(["T2", "T3", "T4", "T5", "T6", "T7", "CN"]);
    expect(view.container.querySelectorAll(".cal-cell.empty")).toHaveLength(11);
    expect(screen.getAllByRole("button", { name: /^Ngày \d+/ })).toHaveLength(31);
    expect(view.container.querySelector(".cal-cell.empty")?.tagName).toBe("DIV");
  });

  it("shows at most three icons in event order and counts the rest", () => {
    show({ events: [ev("weight", "2026-03-05"), ev("shed", "2026-03-05"), ev("fed", "2026-03-05"), ev("poop", "2026-03-05")] });
    const day = cell(5);
    expect(icons(day)).toEqual(["#6f9a4c", "#9a6a42", "#a46cc4"]);
    expect(day.querySelector(".cal-more")?.textContent).toBe("+1");
    expect(day.getAttribute("aria-label")).toBe("Ngày 5: Cho ăn, Vệ sinh, Lột da, Cân nặng");
    expect(day.title).toBe("Cho ăn, Vệ sinh, Lột da, Cân nặng");
  });

  it("shows a logged type over the same predicted one, and a prediction alone in grey", () => {
    show({
      events: [ev("fed", "2026-03-06")],
      predicted: [guess("fed", "2026-03-06", "Cho ăn"), guess("fed", "2026-03-12", "Cho ăn")],
    });
    expect(icons(cell(6))).toEqual(["#6f9a4c"]);
    expect(cell(6).getAttribute("aria-label")).toBe("Ngày 6: Cho ăn");
    expect(icons(cell(12))).toEqual(["ghost"]);
    expect(cell(12).querySelector("svg")?.getAttribute("stroke")).toBe("#a9aca2");
    expect(cell(12).getAttribute("aria-label")).toBe("Ngày 12; dự kiến: Cho ăn");
    expect(cell(12).title).toBe("Cho ăn (dự kiến)");
  });

  it("fills the room left by logged icons with predicted ones", () => {
    show({
      events: [ev("poop", "2026-03-07"), ev("fed", "2026-03-07")],
      predicted: [guess("task", "2026-03-07"), guess("shed", "2026-03-07")],
    });
    const day = cell(7);
    expect(icons(day)).toEqual(["#6f9a4c", "#9a6a42", "ghost"]);
    expect(day.querySelector(".cal-more")?.textContent).toBe("+1");
    expect(day.title).toBe("Cho ăn, Vệ sinh, Lột da (dự kiến), Lịch riêng (dự kiến)");
    expect(day.getAttribute("aria-label")).toBe("Ngày 7: Cho ăn, Vệ sinh; dự kiến: Lột da, Lịch riêng");
  });

  it("never shows a type it does not know", () => {
    show({ events: [ev("bath", "2026-03-08"), ev("constructor", "2026-03-08"), ev("note", "2026-03-09")] });
    expect(icons(cell(8))).toEqual([]);
    expect(cell(8).getAttribute("aria-label")).toBe("Ngày 8");
    expect(cell(8).hasAttribute("title")).toBe(false);
    expect(cell(9).getAttribute("aria-label")).toBe("Ngày 9: Ghi chú");
  });

  it("marks today, later days and the selected day", () => {
    show({ selectedDay: "2026-03-20" });
    expect(cell(10).className).toBe("cal-cell today");
    expect(cell(9).className).toBe("cal-cell");
    expect(cell(11).className).toBe("cal-cell future");
    expect(cell(20).className).toBe("cal-cell selected future");
  });

  it("moves today's mark at midnight without any press", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 10, 23, 59, 30));
    show();
    expect(cell(10).classList.contains("today")).toBe(true);
    act(() => {
      vi.advanceTimersByTime(60_000);
    });
    expect(cell(10).classList.contains("today")).toBe(false);
    expect(cell(11).className).toBe("cal-cell today");
    expect(cell(12).classList.contains("future")).toBe(true);
  });

  it("hands the pressed day to the caller, the selected one too", async () => {
    const user = userEvent.setup();
    const { onPickDay, view } = show({ selectedDay: "2026-03-04" });
    await user.click(cell(4));
    await user.click(cell(4));
    await user.click(cell(28));
    await user.click(view.container.querySelector(".cal-cell.empty")!);
    expect(onPickDay.mock.calls).toEqual([["2026-03-04"], ["2026-03-04"], ["2026-03-28"]]);
  });

  it("shows the legend of the four everyday types", () => {
    const { view } = show();
    const items = [...view.container.querySelectorAll(".legend-item")];
    expect(items.map((i) => i.textContent)).toEqual([" Cho ăn", " Vệ sinh", " Lột da", " Cân nặng"]);
    expect(items.map((i) => i.querySelector("svg")?.getAttribute("width"))).toEqual(["15", "15", "15", "15"]);
  });
});

describe("MonthCalendar navigation", () => {
  it.each([
    ["Tháng trước", { y: 2026, m: 0 }, { y: 2025, m: 11 }],
    ["Tháng sau", { y: 2025, m: 11 }, { y: 2026, m: 0 }],
    ["Tháng sau", { y: 2026, m: 2 }, { y: 2026, m: 3 }],
  ])("%s from %o asks for %o", async (name, month, next) => {
    const user = userEvent.setup();
    const { onMonth } = show({ month });
    await user.click(screen.getByRole("button", { name }));
    expect(onMonth).toHaveBeenCalledWith(next);
  });

  it("goes back to the current month from the title", async () => {
    const user = userEvent.setup();
    const { onMonth } = show({ month: { y: 2019, m: 7 } });
    expect(screen.getByTitle("Về tháng hiện tại").textContent).toBe("Tháng 8 2019");
    await user.click(screen.getByTitle("Về tháng hiện tại"));
    expect(onMonth).toHaveBeenCalledWith({ y: 2026, m: 2 });
  });

  it("builds the cells again only for another month", () => {
    const count = vi.mocked(grid.monthGrid);
    count.mockClear();
    const { rerender } = show();
    rerender({ events: [ev("fed", "2026-03-03")], predicted: [guess("poop", "2026-03-04")], selectedDay: "2026-03-03" });
    expect(count).toHaveBeenCalledTimes(1);
    expect(within(cell(3)).getByText("3")).toBeTruthy();
    rerender({ month: { y: 2026, m: 3 } });
    expect(count).toHaveBeenCalledTimes(2);
  });
});
