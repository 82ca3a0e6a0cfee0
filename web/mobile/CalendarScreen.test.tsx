// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CareDocument, Pet } from "../data/document";
import { doc, event, pet } from "../schedule/testFixtures";
import { CalendarScreen } from "./CalendarScreen";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 11, 17, 9, 30));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const mochi = pet({ id: "p1", name: "Mochi", feedIntervalDays: 7 });
const bo = pet({ id: "p2", name: "Bơ", species: "turtle" });

function show(data: CareDocument, selected: Pet | undefined) {
  const calls = { select: vi.fn(), pick: vi.fn(), add: vi.fn() };
  const view = render(
    <CalendarScreen data={data} pet={selected} onSelect={calls.select} onPickDay={calls.pick} onAdd={calls.add} />,
  );
  return { calls, view };
}

const title = () => screen.getByTitle("Về tháng hiện tại").textContent;

describe("CalendarScreen", () => {
  it("without pets shows only the add chip and says so", async () => {
    const { calls } = show(doc(), undefined);
    expect(screen.getByRole("heading", { name: "Lịch" })).toBeTruthy();
    expect(screen.getAllByRole("button").map((b) => b.getAttribute("aria-label") ?? b.textContent)).toEqual(["Thêm thú cưng"]);
    expect(screen.getByText("Chưa có thú cưng nào.")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Thêm thú cưng" }));
    expect(calls.add).toHaveBeenCalledTimes(1);
  });

  it("marks the selected pet's chip, shows its month, and chooses another pet", async () => {
    const data = doc({ pets: [mochi, bo], events: [event("fed", "2026-12-14", { petId: "p1" }), event("poop", "2026-12-15", { petId: "p2" })] });
    const { calls } = show(data, mochi);
    expect(screen.getByRole("button", { name: "Mochi", pressed: true }).className).toBe("m-chip on");
    expect(screen.getByRole("button", { name: "Bơ", pressed: false }).className).toBe("m-chip");
    expect(screen.getByRole("button", { name: /^Ngày 14: Cho ăn/ })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Ngày 15" })).toBeTruthy();
    // The predicted meal a week after the last one, in grey.
    expect(screen.getByRole("button", { name: "Ngày 21; dự kiến: Cho ăn" })).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Bơ" }));
    expect(calls.select).toHaveBeenCalledWith("p2");
    await userEvent.click(screen.getByRole("button", { name: /^Ngày 14/ }));
    expect(calls.pick).toHaveBeenCalledWith("2026-12-14");
    expect(document.querySelector(".cal-cell.selected")).toBeNull();
  });

  it("keeps the month when another pet is chosen and starts at the current month when shown again", async () => {
    const data = doc({ pets: [mochi, bo] });
    const { view, calls } = show(data, mochi);
    await userEvent.click(screen.getByRole("button", { name: "Tháng sau" }));
    expect(title()).toBe("Tháng 1 2027");
    view.rerender(<CalendarScreen data={data} pet={bo} onSelect={calls.select} onPickDay={calls.pick} onAdd={calls.add} />);
    expect(title()).toBe("Tháng 1 2027");
    view.unmount();
    show(data, bo);
    expect(title()).toBe("Tháng 12 2026");
  });
});
