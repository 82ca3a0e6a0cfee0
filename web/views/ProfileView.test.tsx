// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { addDays } from "../data/days";
import type { CareEvent, Pet } from "../data/document";
import { ProfileView } from "./ProfileView";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const pet = (fields: Partial<Pet> = {}): Pet => ({
  id: "p1",
  name: "Mochi",
  species: "snake",
  sex: "unknown",
  updatedAt: "2026-01-01T00:00:00.000Z",
  ...fields,
});

let n = 0;
const ev = (fields: Partial<CareEvent>): CareEvent => ({
  id: `e${n++}`,
  petId: "p1",
  date: "2026-03-01",
  type: "note",
  updatedAt: "2026-03-01T00:00:00.000Z",
  ...fields,
});

const tiles = () =>
  [...document.querySelectorAll(".tile")].map((t) => [
    t.querySelector(".tile-label")?.textContent,
    t.querySelector(".tile-value")?.textContent,
  ]);

function show(p: Pet, events: CareEvent[] = [], extra: Partial<Parameters<typeof ProfileView>[0]> = {}) {
  const onEdit = vi.fn();
  const view = render(<ProfileView pet={p} events={events} onEdit={onEdit} {...extra} />);
  return { onEdit, view };
}

describe("ProfileView", () => {
  it("fills the eight tiles from the pet and its latest measurements", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 2, 10, 9, 0));
    show(
      pet({
        sex: "female",
        birthDate: "2022-07-19",
        acquiredDate: "2022-09-01",
        feedIntervalDays: 7,
        prey: "Chuột đông lạnh",
      }),
      [
        ev({ type: "weight", date: "2026-03-02", time: "18:00", value: 10000 }),
        ev({ type: "weight", date: "2026-03-02", time: "07:00", value: 9800 }),
        ev({ type: "length", date: "2026-03-01", value: 12.5 }),
        ev({ type: "dragon", date: "2026-03-03", value: 3 }),
      ],
    );
    expect(tiles()).toEqual([
      ["Giới tính", "Cái"],
      ["Tuổi", "1.330 ngày"],
      ["Ngày sinh", "19/7/2022"],
      ["Cân nặng", "10 kg"],
      ["Chiều dài", "12.5 cm"],
      ["Nuôi từ", "1/9/2022"],
      ["Chu kỳ ăn", "7 ngày"],
      ["Thức ăn", "Chuột đông lạnh"],
    ]);
  });

  it("shows a dash for every fact it does not have", () => {
    show(pet({ prey: "", birthDate: undefined }), [
      ev({ type: "weight", value: 0 }),
      ev({ type: "length", text: "không đo được" }),
    ]);
    expect(tiles().map(([, value]) => value)).toEqual(["Chưa rõ", "—", "—", "—", "—", "—", "—", "—"]);
  });

  it("shows a stored day that is no day text as it stands", () => {
    show(pet({ birthDate: "mai", acquiredDate: "2024-13-99x" }));
    expect([tiles()[1], tiles()[2], tiles()[5]]).toEqual([
      ["Tuổi", "—"],
      ["Ngày sinh", "mai"],
      ["Nuôi từ", "2024-13-99x"],
    ]);
  });

  it.each([
    [9999.5, "9.999,5 g"],
    [85, "85 g"],
  ])("writes a latest weight of %d as %s", (value, text) => {
    show(pet(), [ev({ type: "weight", value })]);
    expect(tiles()[3]).toEqual(["Cân nặng", text]);
  });

  it("counts a future birth day as 0 days old", () => {
    show(pet({ birthDate: addDays(new Date().toISOString().slice(0, 10), 40) }));
    expect(tiles()[1]).toEqual(["Tuổi", "0 ngày"]);
  });

  it("moves the age on at midnight while the profile stays open", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 1, 23, 59, 30));
    show(pet({ birthDate: "2026-02-01" }));
    expect(tiles()[1]).toEqual(["Tuổi", "28 ngày"]);
    act(() => vi.advanceTimersByTime(60_000));
    expect(tiles()[1]).toEqual(["Tuổi", "29 ngày"]);
  });

  it("heads the profile with the picture, name, species and morph, and an edit button", async () => {
    const { onEdit } = show(pet({ morph: "Pastel" }));
    expect(screen.getByRole("img", { name: "Mochi" }).getAttribute("width")).toBe("64");
    expect(screen.getByText("Mochi").className).toBe("pn-name");
    expect(screen.getByText("Rắn · Pastel")).toBeTruthy();
    const edit = screen.getByRole("button", { name: "Sửa hồ sơ" });
    expect(edit.getAttribute("title")).toBe("Sửa hồ sơ");
    await userEvent.click(edit);
    expect(onEdit).toHaveBeenCalledTimes(1);
  });

  it("without its head starts with the tiles and has no edit button", () => {
    const { view } = show(pet(), [], { hideHead: true });
    expect(screen.queryByRole("button", { name: "Sửa hồ sơ" })).toBeNull();
    expect(screen.queryByText("Mochi")).toBeNull();
    expect(view.container.querySelector(".profile")?.firstElementChild?.className).toBe("tiles");
  });

  it("switches the chart between weight and length", async () => {
    show(pet(), [
      ev({ type: "length", date: "2026-03-01", value: 40 }),
      ev({ type: "length", date: "2026-03-08", value: 42 }),
    ]);
    expect(screen.getByText("Lịch sử cân nặng")).toBeTruthy();
    expect(screen.getByText("Chưa có số đo. Ghi “Cân nặng” trên lịch để xem biểu đồ.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Cân nặng" }).className).toBe("on");
    await userEvent.click(screen.getByRole("button", { name: "Chiều dài" }));
    expect(screen.getByText("Lịch sử chiều dài")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Chiều dài" }).className).toBe("on");
    expect(screen.getByRole("button", { name: "Cân nặng" }).className).toBe("");
    const chart = screen.getByRole("img", { name: "Biểu đồ" });
    expect(chart.querySelector("path")?.getAttribute("fill")).toBe("#3e9b98");
    expect([...chart.querySelectorAll("circle")].map((c) => c.textContent)).toEqual(["1/3: 40.0 cm", "8/3: 42.0 cm"]);
  });

  it("draws only the last 30 of 45 measured days, one point a day", () => {
    const events = Array.from({ length: 45 }, (_, i) => ev({ type: "weight", date: addDays("2026-01-01", i), value: 100 + i }));
    events.push(ev({ type: "weight", date: addDays("2026-01-01", 44), time: "23:00", value: 500 }));
    show(pet(), events);
    const dots = [...screen.getByRole("img", { name: "Biểu đồ" }).querySelectorAll("circle")];
    expect(dots).toHaveLength(30);
    expect(dots[0].textContent).toBe("16/1: 115 g");
    expect(dots[29].textContent).toBe("14/2: 500 g");
  });

  it("puts the care panel between the tiles and the chart, and the notes last", () => {
    const { view } = show(pet({ notes: "Hiền, ít cắn" }), [], { children: <section aria-label="Chăm sóc" /> });
    const order = [...view.container.querySelector(".profile")!.children].map((c) => c.className || c.tagName);
    expect(order).toEqual(["profile-head", "tiles", "SECTION", "card chart-card", "card notes"]);
    expect(view.container.querySelector(".notes")?.textContent).toBe("Ghi chú: Hiền, ít cắn");
    expect(screen.getByText("Ghi chú:").tagName).toBe("B");
  });

  it("shows no notes card without notes", () => {
    const { view } = show(pet({ notes: "" }));
    expect(view.container.querySelector(".notes")).toBeNull();
  });
});
