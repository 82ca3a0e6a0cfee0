// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { addDays } from "../data/days";
import type { CareDocument } from "../data/document";
import { doc, event, pet } from "../schedule/testFixtures";
import { TodayScreen } from "./TodayScreen";

const TODAY = "2026-12-17";
const day = (n: number) => addDays(TODAY, n);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 11, 17, 9, 30));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function show(data: CareDocument) {
  const calls = { open: vi.fn(), log: vi.fn(), add: vi.fn() };
  render(<TodayScreen data={data} onOpenPet={calls.open} onLog={calls.log} onAdd={calls.add} />);
  return calls;
}

/** The "Sắp tới" rows as their text and the classes of their when-text. */
function upcoming(): [string, string][] {
  const section = screen.getByRole("heading", { name: "Sắp tới" }).parentElement!;
  return within(section)
    .queryAllByRole("button")
    .map((row) => [row.querySelector(".grow")!.textContent!, row.querySelector(".m-when")!.className + " " + row.querySelector(".m-when")!.textContent]);
}

const mochi = pet({ id: "p1", name: "Mochi", feedIntervalDays: 7 });
const bo = pet({ id: "p2", name: "Bơ", species: "turtle", feedIntervalDays: 3 });

describe("TodayScreen", () => {
  it("heads the screen with today's weekday and date", () => {
    show(doc());
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Hôm nay");
    expect(screen.getByText("Thứ 5, 17/12/2026")).toBeTruthy();
  });

  it("without pets offers only to add the first one", async () => {
    const calls = show(doc());
    expect(screen.getByText("Thêm thú cưng đầu tiên để bắt đầu ghi lịch ăn, vệ sinh, lột da…")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Thêm thú cưng" }));
    expect(calls.add).toHaveBeenCalledTimes(1);
    expect(screen.queryByText("Sắp tới")).toBeNull();
  });

  it("shows a card per pet with its ring, the morph or the species, and an add card", async () => {
    const calls = show(
      doc({ pets: [pet({ ...mochi, morph: "Pastel" }), bo], events: [event("fed", day(-3), { petId: "p1" })] }),
    );
    const card = screen.getByRole("button", { name: /Mochi.*Pastel.*Ăn sau 4 ngày/ });
    expect(screen.getByRole("button", { name: /Bơ.*Rùa.*Chưa ghi/ })).toBeTruthy();
    await userEvent.click(card);
    expect(calls.open).toHaveBeenCalledWith("p1");
    await userEvent.click(screen.getAllByRole("button", { name: "Thêm thú cưng" })[0]);
    expect(calls.add).toHaveBeenCalledTimes(1);
  });

  it("logs from a card without opening the pet page", async () => {
    const calls = show(doc({ pets: [mochi, bo] }));
    await userEvent.click(screen.getAllByRole("button", { name: "Ghi" })[1]);
    expect(calls.log).toHaveBeenCalledWith("p2");
    expect(calls.open).not.toHaveBeenCalled();
    // A press on the card's padding opens the page too.
    fireEvent.click(screen.getAllByRole("button", { name: "Ghi" })[0].parentElement!);
    expect(calls.open).toHaveBeenCalledWith("p1");
  });

  it.each<[string, CareDocument, [string, string][]]>([
    [
      "a pet fed today has no meal row, even with its next meal within a week",
      doc({ pets: [mochi], events: [event("fed", day(-1), { petId: "p1" }), event("fed", TODAY, { petId: "p1" })] }),
      [],
    ],
    [
      "a meal 9 days late is listed as late",
      doc({ pets: [mochi], events: [event("fed", day(-16), { petId: "p1" })] }),
      [["Mochi · cho ăn", "m-when late Trễ 9 ngày"]],
    ],
    [
      "a vet visit 20 days ahead is listed while a meal in 8 days is not",
      doc({
        pets: [pet({ ...mochi, feedIntervalDays: 9 })],
        events: [event("fed", day(-1), { petId: "p1" }), event("vet", day(20), { petId: "p1" })],
      }),
      [["Mochi · khám thú y", "m-when Thứ 4, 6/1"]],
    ],
    [
      "meals due today and tomorrow, in day order, before a visit on the same day",
      doc({
        pets: [mochi, bo],
        events: [
          event("vet", day(1), { petId: "p1" }),
          event("fed", day(-2), { petId: "p2" }),
          event("fed", day(-7), { petId: "p1" }),
        ],
      }),
      [
        ["Mochi · cho ăn", "m-when due Hôm nay"],
        ["Bơ · cho ăn", "m-when Ngày mai"],
        ["Mochi · khám thú y", "m-when Ngày mai"],
      ],
    ],
    [
      "a past visit, a visit of a pet not shown and a visit on a damaged day are never listed",
      doc({
        pets: [mochi],
        events: [
          event("vet", day(-1), { petId: "p1" }),
          event("vet", day(2), { petId: "gone" }),
          event("vet", "ngày mai", { petId: "p1" }),
        ],
      }),
      [],
    ],
  ])("%s", (_name, data, rows) => {
    show(data);
    expect(upcoming()).toEqual(rows);
  });

  it("with only a visit 40 days ahead says nothing is due in 7 days", () => {
    show(doc({ pets: [mochi], events: [event("vet", day(40), { petId: "p1" })] }));
    expect(screen.getByText("Không có lịch nào trong 7 ngày tới.")).toBeTruthy();
  });

  it("an upcoming row opens its pet", async () => {
    const calls = show(doc({ pets: [mochi, bo], events: [event("vet", day(3), { petId: "p2" })] }));
    await userEvent.click(screen.getByRole("button", { name: /Bơ · khám thú y/ }));
    expect(calls.open).toHaveBeenCalledWith("p2");
  });

  it("follows the day when the page stays open past midnight", () => {
    show(doc({ pets: [mochi], events: [event("fed", TODAY, { petId: "p1" })] }));
    expect(screen.getByRole("img", { name: "Đã ăn hôm nay" })).toBeTruthy();
    vi.setSystemTime(new Date(2026, 11, 18, 7, 0));
    act(() => void window.dispatchEvent(new Event("focus")));
    expect(screen.getByText("Thứ 6, 18/12/2026")).toBeTruthy();
    expect(screen.getByRole("img", { name: "Ăn sau 6 ngày" })).toBeTruthy();
    expect(upcoming()).toEqual([["Mochi · cho ăn", "m-when Thứ 5, 24/12"]]);
  });
});
