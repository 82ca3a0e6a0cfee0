import { describe, expect, it } from "vitest";
import type { CareEvent, Pet } from "../data/document";
import { dayEvents, fillInItems } from "./dayEntries";

const pet = (id: string, extra: Partial<Pet> = {}): Pet => ({ id, name: id, updatedAt: "2026-01-01T00:00:00.000Z", ...extra });
const ev = (id: string, date: string, time?: string): CareEvent => ({
  id,
  petId: "a",
  date,
  type: "fed",
  updatedAt: "2026-01-01T00:00:00.000Z",
  ...(time === undefined ? {} : { time }),
});

describe("dayEvents", () => {
  it("keeps one day, untimed first, by time, ties in document order", () => {
    const events = [ev("late", "2026-12-17", "18:00"), ev("other-day", "2026-12-16", "01:00"), ev("tie1", "2026-12-17", "08:00"),
      ev("untimed", "2026-12-17"), ev("tie2", "2026-12-17", "08:00"), ev("empty", "2026-12-17", "")];
    expect(dayEvents(events, "2026-12-17").map((e) => e.id)).toEqual(["untimed", "empty", "tie1", "tie2", "late"]);
  });
});

describe("fillInItems", () => {
  it("writes one automatic meal a day, with the pet's food only when it has one", () => {
    expect(fillInItems(pet("a", { prey: "chuột" }), ["2026-12-01", "2026-12-08"])).toEqual([
      { date: "2026-12-01", e: { type: "fed", time: "", text: "chuột", qty: 1, auto: true } },
      { date: "2026-12-08", e: { type: "fed", time: "", text: "chuột", qty: 1, auto: true } },
    ]);
    expect(Object.keys(fillInItems(pet("a"), ["2026-12-01"])[0].e)).toEqual(["type", "time", "qty", "auto"]);
    // A food stored as something other than text is not copied into the meals.
    const oddFood = { ...pet("a"), prey: 5 } as unknown as Pet;
    expect(Object.keys(fillInItems(oddFood, ["2026-12-01"])[0].e)).toEqual(["type", "time", "qty", "auto"]);
  });
});
