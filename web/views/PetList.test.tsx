// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CareEvent, Pet } from "../data/document";
import { PetList, type PetListProps } from "./PetList";

const STAMP = "2026-01-01T00:00:00.000Z";
const pet = (id: string, fields: Partial<Pet> = {}) => ({ id, name: id, species: "snake", sex: "unknown", updatedAt: STAMP, ...fields }) as Pet;
const meal = (petId: string, date: string) => ({ id: `${petId}-${date}`, petId, date, type: "fed", updatedAt: STAMP }) as CareEvent;

function show(props: Partial<PetListProps>) {
  const handlers = { onSelect: vi.fn(), onAdd: vi.fn() };
  const view = render(<PetList pets={[]} events={[]} {...handlers} {...props} />);
  return { ...handlers, view, user: userEvent.setup() };
}
const rows = (view: ReturnType<typeof render>) => [...view.container.querySelectorAll(".pet-row")] as HTMLElement[];
const text = (row: HTMLElement, cls: string) => row.querySelector(cls)?.textContent;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 2, 10, 12, 0));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("PetList", () => {
  it("shows each pet in document order with its picture, name and species line", () => {
    const { view } = show({
      pets: [
        pet("Zed", { morph: "Albino" }),
        pet("An", { species: "turtle" }),
        pet("Bí", { species: "dragon", morph: "" }),
      ],
    });
    expect(rows(view).map((r) => [text(r, ".pet-name"), text(r, ".pet-species")])).toEqual([
      ["Zed", "Rắn · Albino"],
      ["An", "Rùa"],
      ["Bí", "Khác"],
    ]);
    const picture = rows(view)[0].querySelector("img.avatar")!;
    expect([picture.getAttribute("width"), picture.getAttribute("alt")]).toEqual(["42", "Zed"]);
  });

  it.each([
    ["no meal logged", [], "Chưa ghi bữa ăn", "tone-none"],
    ["fed yesterday", ["2026-03-09"], "Ăn sau 2 ngày", "tone-ok"],
    ["fed three days ago", ["2026-03-07"], "Hôm nay cho ăn", "tone-due"],
    ["fed five days ago", ["2026-03-05"], "Trễ 2 ngày", "tone-late"],
    ["fed today", ["2026-03-10"], "Đã ăn hôm nay", "tone-ok"],
  ])("tells the feeding status of a pet fed every 3 days, %s", (_, days, status, tone) => {
    const { view } = show({ pets: [pet("p1", { feedIntervalDays: 3 })], events: days.map((d) => meal("p1", d)) });
    const line = rows(view)[0].querySelector(".pet-status")!;
    expect([line.textContent, line.className]).toEqual([status, `pet-status ${tone}`]);
  });

  it("reads each pet's status from its own meals only", () => {
    const { view } = show({
      pets: [pet("a", { feedIntervalDays: 3 }), pet("b", { feedIntervalDays: 3 })],
      events: [meal("a", "2026-03-05"), meal("b", "2026-03-10")],
    });
    expect(rows(view).map((r) => text(r, ".pet-status"))).toEqual(["Trễ 2 ngày", "Đã ăn hôm nay"]);
  });

  it("follows the page's day past midnight", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 10, 23, 59, 30));
    const { view } = show({ pets: [pet("p1", { feedIntervalDays: 3 })], events: [meal("p1", "2026-03-07")] });
    expect(text(rows(view)[0], ".pet-status")).toBe("Hôm nay cho ăn");
    act(() => {
      vi.advanceTimersByTime(60_000);
    });
    expect(text(rows(view)[0], ".pet-status")).toBe("Trễ 1 ngày");
  });

  it("marks the selected pet and hands every pressed row to the caller", async () => {
    const long = "Một cái tên rất dài cho một con rắn nhỏ";
    const { view, user, onSelect } = show({ pets: [pet("a", { name: long }), pet("b")], selectedId: "b" });
    expect(rows(view).map((r) => r.className)).toEqual(["pet-row", "pet-row selected"]);
    expect(rows(view)[0].title).toBe(long);
    await user.click(rows(view)[1]);
    await user.click(rows(view)[0]);
    expect(onSelect.mock.calls).toEqual([["b"], ["a"]]);
  });

  it("shows only the hint and the add button without pets", async () => {
    const { view, user, onAdd } = show({ pets: [] });
    expect(view.container.querySelector(".petlist-scroll")?.textContent).toBe("Chưa có thú cưng nào.");
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual([" Thêm thú cưng"]);
    await user.click(screen.getByRole("button", { name: "Thêm thú cưng" }));
    expect(onAdd).toHaveBeenCalledTimes(1);
  });
});
