// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CareEvent, Pet } from "../data/document";
import type { PredictedEvent } from "../schedule";
import { DayPanel, type DayPanelProps } from "./DayPanel";

const STAMP = "2026-01-01T00:00:00.000Z";
const snake = { id: "p1", name: "Mochi", species: "snake", sex: "unknown", prey: "chuột đông lạnh", updatedAt: STAMP } as Pet;
const turtle = { id: "p2", name: "Rùa Vàng", species: "turtle", sex: "unknown", updatedAt: STAMP } as Pet;

let serial = 0;
function ev(type: string, fields: Partial<CareEvent> = {}): CareEvent {
  serial += 1;
  return { id: `e${serial}`, petId: "p1", date: "2026-03-10", type, updatedAt: STAMP, ...fields } as CareEvent;
}

const TODAY = "2026-03-10";

function open(props: Partial<DayPanelProps> = {}) {
  const handlers = { onAdd: vi.fn(), onDelete: vi.fn(), onClose: vi.fn(), onBackfill: vi.fn() };
  const view = render(<DayPanel pet={snake} day={TODAY} events={[]} {...handlers} {...props} />);
  return { ...handlers, view, user: userEvent.setup() };
}

const quickButtons = (view: ReturnType<typeof render>) =>
  [...view.container.querySelectorAll(".quick-grid .quick-btn")].map((b) => b.textContent);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 2, 10, 9, 5, 59));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("DayPanel head and list", () => {
  it("names the day and the pet and takes focus", () => {
    open();
    const sheet = screen.getByRole("dialog", { name: "Ngày 10/3/2026" });
    expect(sheet.querySelector(".sheet-title")?.textContent).toBe("Thứ 3, 10/3/2026");
    expect(sheet.querySelector(".sheet-sub")?.textContent).toBe("Mochi");
    expect(document.activeElement).toBe(sheet);
  });

  it("lists the day's events in the order given, a filled-in meal tagged and without time", () => {
    const { view } = open({
      events: [
        ev("fed", { time: "", text: "chuột", qty: 1, auto: true }),
        ev("fed", { time: "08:00", text: "chuột", qty: 2 }),
        ev("weight", { time: "09:00", value: 1250.5 }),
      ],
    });
    const rows = [...view.container.querySelectorAll(".day-events li")];
    expect(rows.map((r) => [".ev-label", ".ev-detail", ".ev-time"].map((c) => r.querySelector(c)?.textContent))).toEqual([
      ["Cho ăn", "chuộttự điền", ""],
      ["Cho ăn", "2 × chuột", "08:00"],
      ["Cân nặng", "1.250,5 g", "09:00"],
    ]);
    expect(rows[0].querySelector(".auto-tag")?.textContent).toBe("tự điền");
    expect(rows[1].querySelector(".auto-tag")).toBeNull();
  });

  it("lists an event of an unknown type under its own name with a neutral icon, and the rest of the day", () => {
    const { view } = open({
      events: [ev("bath", { time: "07:00", text: "tắm nước ấm" }), ev("constructor", { time: "07:30" }), ev("poop", { time: "08:00" })],
    });
    const rows = [...view.container.querySelectorAll(".day-events li")];
    expect(rows.map((r) => r.querySelector(".ev-label")?.textContent)).toEqual(["bath", "constructor", "Vệ sinh"]);
    expect(rows[0].querySelector(".ev-detail")?.textContent).toBe("tắm nước ấm");
    expect((rows[0].querySelector(".ev-icon") as HTMLElement).style.background).toBe("rgb(239, 238, 235)");
    expect(rows[0].querySelector(".ev-icon svg")?.getAttribute("stroke")).toBe("#7d7a74");
  });

  it("deletes an event at once", async () => {
    const { user, onDelete, view } = open({ events: [ev("poop", { id: "x1", time: "08:00" }), ev("shed", { id: "x2", time: "09:00" })] });
    const second = view.container.querySelectorAll(".day-events li")[1] as HTMLElement;
    await user.click(within(second).getByRole("button", { name: "Xoá" }));
    expect(onDelete.mock.calls).toEqual([["x2"]]);
  });

  it("closes from its button, Escape and a press on the backdrop, not on the sheet", async () => {
    const { user, onClose, view } = open();
    await user.click(screen.getByRole("button", { name: "Đóng" }));
    fireEvent.mouseDown(screen.getByRole("dialog"));
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.mouseDown(view.container.querySelector(".sheet-backdrop")!);
    expect(onClose).toHaveBeenCalledTimes(2);
    await user.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledTimes(3);
  });
});

describe("DayPanel quick logging", () => {
  it.each([
    [turtle, ["Cho ăn", "Vệ sinh", "Cân nặng", "Chiều dài", "Thú y", "Ghi chú"]],
    [snake, ["Cho ăn", "Vệ sinh", "Lột da", "Cân nặng", "Chiều dài", "Thú y", "Ghi chú"]],
    [{ ...turtle, species: "dragon" }, ["Cho ăn", "Vệ sinh", "Lột da", "Cân nặng", "Chiều dài", "Thú y", "Ghi chú"]],
  ])("offers the quick types of %s", (pet, labels) => {
    const { view } = open({ pet: pet as Pet });
    expect(quickButtons(view)).toEqual(labels);
  });

  it.each(["Vệ sinh", "Lột da"])("logs %s at once with the current time", async (name) => {
    const { user, onAdd } = open();
    await user.click(screen.getByRole("button", { name }));
    expect(onAdd).toHaveBeenCalledWith({ type: name === "Vệ sinh" ? "poop" : "shed", time: "09:05" });
  });

  it.each([
    ["12,5", 12.5],
    ["1,250.5", 1.25],
    ["  300 g", 300],
  ])("reads the weight %j as %d grams", async (typed, grams) => {
    const { user, onAdd, view } = open();
    await user.click(screen.getByRole("button", { name: "Cân nặng" }));
    const field = screen.getByPlaceholderText("Cân nặng (gram)");
    expect(document.activeElement).toBe(field);
    await user.type(field, `${typed}{Enter}`);
    expect(onAdd.mock.calls).toEqual([[{ type: "weight", time: "09:05", value: grams }]]);
    expect(quickButtons(view)).toHaveLength(7);
  });

  it.each(["0", "abc", ""])("logs nothing for the weight %j and keeps the form", async (typed) => {
    const { user, onAdd } = open();
    await user.click(screen.getByRole("button", { name: "Cân nặng" }));
    const field = screen.getByPlaceholderText("Cân nặng (gram)");
    if (typed) await user.type(field, typed);
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    await user.type(field, "{Enter}");
    expect(onAdd).not.toHaveBeenCalled();
    expect(screen.getByPlaceholderText<HTMLInputElement>("Cân nặng (gram)").value).toBe(typed);
  });

  it("logs a length in centimetres", async () => {
    const { user, onAdd } = open();
    await user.click(screen.getByRole("button", { name: "Chiều dài" }));
    expect(screen.getByText("cm").className).toBe("unit");
    await user.type(screen.getByPlaceholderText("Chiều dài (cm)"), "85,5{Enter}");
    expect(onAdd).toHaveBeenCalledWith({ type: "length", time: "09:05", value: 85.5 });
  });

  it.each([
    ["0", undefined],
    ["-2", undefined],
    ["", undefined],
    ["2.7", 2],
    ["3", 3],
  ])("logs a meal with the quantity %j as qty %s", async (typed, qty) => {
    const { user, onAdd } = open();
    await user.click(screen.getByRole("button", { name: "Cho ăn" }));
    const amount = screen.getByTitle<HTMLInputElement>("Số lượng");
    expect(amount.value).toBe("1");
    await user.clear(amount);
    if (typed) await user.type(amount, typed);
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    const entry: Record<string, unknown> = { type: "fed", time: "09:05", text: "chuột đông lạnh" };
    if (qty !== undefined) entry.qty = qty;
    expect(onAdd.mock.calls).toEqual([[entry]]);
  });

  it("starts the meal form with the pet's food, which the user may clear", async () => {
    const { user, onAdd } = open();
    await user.click(screen.getByRole("button", { name: "Cho ăn" }));
    const food = screen.getByPlaceholderText<HTMLInputElement>("Thức ăn (vd: chuột đông lạnh)");
    expect(food.value).toBe("chuột đông lạnh");
    expect(document.activeElement).toBe(food);
    await user.clear(food);
    await user.type(food, "   ");
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(onAdd.mock.calls).toEqual([[{ type: "fed", time: "09:05", qty: 1 }]]);
  });

  it("does not save the meal form on Enter", async () => {
    const { user, onAdd } = open();
    await user.click(screen.getByRole("button", { name: "Cho ăn" }));
    await user.type(screen.getByPlaceholderText("Thức ăn (vd: chuột đông lạnh)"), "{Enter}");
    await user.type(screen.getByTitle("Số lượng"), "{Enter}");
    expect(onAdd).not.toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "Lưu" })).toBeTruthy();
  });

  it.each([
    ["Ghi chú", "Ghi chú…", "note"],
    ["Thú y", "Khám gì, ở đâu…", "vet"],
  ])("saves the %s form on Enter with the trimmed text", async (name, hint, type) => {
    const { user, onAdd, view } = open();
    await user.click(screen.getByRole("button", { name }));
    await user.type(screen.getByPlaceholderText(hint), "  lột xác tốt  {Enter}");
    expect(onAdd.mock.calls).toEqual([[{ type, time: "09:05", text: "lột xác tốt" }]]);
    expect(quickButtons(view)).toHaveLength(7);
  });

  it("logs an empty note without text, and Huỷ closes a form without logging", async () => {
    const { user, onAdd, view } = open();
    await user.click(screen.getByRole("button", { name: "Ghi chú" }));
    await user.click(screen.getByRole("button", { name: "Huỷ" }));
    expect(onAdd).not.toHaveBeenCalled();
    expect(quickButtons(view)).toHaveLength(7);
    await user.click(screen.getByRole("button", { name: "Ghi chú" }));
    expect(screen.getByPlaceholderText<HTMLInputElement>("Ghi chú…").value).toBe("");
    await user.keyboard("{Enter}");
    expect(onAdd.mock.calls).toEqual([[{ type: "note", time: "09:05" }]]);
  });

  it("takes the time when the form is saved", async () => {
    const { user, onAdd } = open();
    await user.click(screen.getByRole("button", { name: "Thú y" }));
    vi.setSystemTime(new Date(2026, 2, 10, 9, 41));
    await user.keyboard("{Enter}");
    expect(onAdd).toHaveBeenCalledWith({ type: "vet", time: "09:41" });
  });
});

describe("DayPanel fill-in offer", () => {
  // Fed every 2 days; with no later meal, a meal on the 2nd leaves the 4th, 6th and 8th open.
  const everyTwo = { ...snake, feedIntervalDays: 2 } as Pet;

  async function logMeal(props: Partial<DayPanelProps>) {
    const opened = open({ pet: everyTwo, ...props });
    await opened.user.click(screen.getByRole("button", { name: "Cho ăn" }));
    await opened.user.click(screen.getByRole("button", { name: "Lưu" }));
    return opened;
  }

  it("offers the missed meals after a meal on a past day, and fills them in", async () => {
    const { user, onBackfill, view } = await logMeal({ day: "2026-03-02", petEvents: [ev("fed", { date: "2026-02-28" })] });
    const offer = view.container.querySelector(".backfill") as HTMLElement;
    expect(offer.querySelector("b")?.textContent).toBe("Tự điền 3 bữa ăn từ 4/3 đến 8/3?");
    expect(offer.querySelector("p")?.textContent).toBe(
      "Theo chu kỳ ăn của Mochi. Ngày nào thực tế không cho ăn, bạn mở ngày đó và xoá đi.",
    );
    await user.click(within(offer).getByRole("button", { name: "Tự điền" }));
    expect(onBackfill.mock.calls).toEqual([[["2026-03-04", "2026-03-06", "2026-03-08"]]]);
    expect(view.container.querySelector(".backfill")).toBeNull();
  });

  it("counts the meal just logged when learning the interval", async () => {
    // One earlier meal alone teaches no interval; with the new one two days later it is 2.
    const { view } = await logMeal({ pet: snake, day: "2026-03-02", petEvents: [ev("fed", { date: "2026-02-28" })] });
    expect(view.container.querySelector(".backfill b")?.textContent).toBe("Tự điền 3 bữa ăn từ 4/3 đến 8/3?");
  });

  it("drops the offer on Bỏ qua without filling in", async () => {
    const { user, onBackfill, view } = await logMeal({ day: "2026-03-02" });
    await user.click(screen.getByRole("button", { name: "Bỏ qua" }));
    expect(view.container.querySelector(".backfill")).toBeNull();
    expect(onBackfill).not.toHaveBeenCalled();
  });

  it.each([
    ["today", { day: TODAY }],
    ["a future day", { day: "2026-03-14" }],
    ["a past day with no meal missed", { day: "2026-03-09" }],
    [
      "a past day before meals logged in step",
      { day: "2026-03-02", petEvents: ["2026-03-04", "2026-03-06", "2026-03-08"].map((date) => ev("fed", { date })) },
    ],
    ["a caller that cannot fill in", { day: "2026-03-02", onBackfill: undefined }],
  ])("makes no offer after a meal on %s", async (_, props) => {
    const { onAdd, view } = await logMeal(props);
    expect(onAdd).toHaveBeenCalledTimes(1);
    expect(view.container.querySelector(".backfill")).toBeNull();
  });

  it("makes no offer for other types logged on a past day", async () => {
    const { user, view } = open({ pet: everyTwo, day: "2026-03-02" });
    await user.click(screen.getByRole("button", { name: "Vệ sinh" }));
    expect(view.container.querySelector(".backfill")).toBeNull();
  });
});

describe("DayPanel predictions", () => {
  const predicted: PredictedEvent[] = [
    { day: TODAY, type: "fed", label: "Cho ăn" },
    { day: TODAY, type: "shed", label: "Lột da" },
    { day: TODAY, type: "task", label: "Thay nước", taskId: "t1" },
  ];
  const rows = (view: ReturnType<typeof render>) => [...view.container.querySelectorAll(".expected-item")] as HTMLElement[];

  it("confirms each prediction of today as the entry of its type", async () => {
    const { user, onAdd, view } = open({ predicted });
    expect(view.container.querySelector(".expected-title")?.textContent).toBe("Dự kiến hôm nay");
    for (const row of rows(view)) await user.click(within(row).getByRole("button", { name: "Xác nhận" }));
    expect(onAdd.mock.calls).toEqual([
      [{ type: "fed", time: "09:05", text: "chuột đông lạnh", qty: 1 }],
      [{ type: "shed", time: "09:05" }],
      [{ type: "task", time: "09:05", taskId: "t1", text: "Thay nước" }],
    ]);
  });

  it("confirms a meal of a pet without food as one serving", async () => {
    const { user, onAdd } = open({ pet: turtle, predicted: [predicted[0]] });
    await user.click(screen.getByRole("button", { name: "Xác nhận" }));
    expect(onAdd).toHaveBeenCalledWith({ type: "fed", time: "09:05", qty: 1 });
  });

  it("offers confirming on a past day too", () => {
    const { view } = open({ day: "2026-03-08", predicted: [{ ...predicted[1], day: "2026-03-08" }] });
    expect(view.container.querySelector(".expected-title")?.textContent).toBe("Dự kiến hôm nay");
    expect(screen.getByRole("button", { name: "Xác nhận" })).toBeTruthy();
  });

  it("shows a future day's predictions as not yet due", () => {
    const day = "2026-03-11";
    const { view } = open({ day, predicted: predicted.map((p) => ({ ...p, day })) });
    expect(view.container.querySelector(".expected-title")?.textContent).toBe("Dự kiến ngày này");
    expect(rows(view).map((r) => r.textContent)).toEqual(["Cho ănchưa tới ngày", "Lột dachưa tới ngày", "Thay nướcchưa tới ngày"]);
    expect(screen.queryByRole("button", { name: "Xác nhận" })).toBeNull();
  });

  it("lets tomorrow's predictions be confirmed once midnight has passed", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 10, 23, 59, 30));
    const day = "2026-03-11";
    open({ day, predicted: [{ ...predicted[0], day }] });
    expect(screen.queryByRole("button", { name: "Xác nhận" })).toBeNull();
    act(() => {
      vi.advanceTimersByTime(60_000);
    });
    expect(screen.getByRole("button", { name: "Xác nhận" })).toBeTruthy();
    expect(screen.getByText("Dự kiến hôm nay")).toBeTruthy();
  });

  it("shows no block without predictions", () => {
    const { view } = open();
    expect(view.container.querySelector(".expected")).toBeNull();
  });
});
