import { describe, expect, it } from "vitest";
import type { CareEvent, Pet } from "../data/document";
import { addDays } from "../data/days";
import { ageDays, eventDetail, formatWeight, lastEvent, lastValue, measurementPoints, petEventsSorted } from "./eventQueries";

const ev = (id: string, fields: Partial<CareEvent>): CareEvent => ({
  id,
  petId: "p1",
  date: "2026-03-01",
  type: "note",
  updatedAt: "2026-03-01T00:00:00.000Z",
  ...fields,
});

describe("event queries", () => {
  const events = [
    ev("late", { type: "weight", date: "2026-03-02", time: "18:00", value: 90 }),
    ev("other-pet", { petId: "p2", type: "weight", date: "2026-03-09", value: 500 }),
    ev("first", { type: "weight", date: "2026-03-02", time: "08:00", value: 85 }),
    ev("no-time", { type: "weight", date: "2026-03-02", value: 80 }),
    ev("note", { date: "2026-03-05", time: "09:00" }),
    ev("no-value", { type: "weight", date: "2026-03-04", time: "07:00" }),
  ];

  it("sorts a pet's events by date then time, a missing time first, ties in document order", () => {
    const twins = [ev("a", { time: "10:00" }), ev("b", { time: "10:00" })];
    expect(petEventsSorted(events, "p1").map((e) => e.id)).toEqual(["no-time", "first", "late", "no-value", "note"]);
    expect(petEventsSorted(twins, "p1").map((e) => e.id)).toEqual(["a", "b"]);
  });

  it("finds the latest event, and the latest value skipping events without one", () => {
    expect(lastEvent(events, "p1", "weight")?.id).toBe("no-value");
    expect(lastValue(events, "p1", "weight")).toBe(90);
    expect(lastValue(events, "p1", "length")).toBeUndefined();
    expect(lastEvent(events, "nobody", "weight")).toBeUndefined();
  });

  it("counts the age in days, never below 0, and none without a birth day", () => {
    const pet = { id: "p1", name: "Mochi", updatedAt: "" } as Pet;
    expect(ageDays({ ...pet, birthDate: "2026-01-01" }, "2026-03-01")).toBe(59);
    expect(ageDays({ ...pet, birthDate: "2026-04-01" }, "2026-03-01")).toBe(0);
    expect(ageDays(pet, "2026-03-01")).toBeUndefined();
  });

  it.each([
    [10000, "10 kg"],
    [12345, "12,3 kg"],
    [9999.5, "9.999,5 g"],
    [85, "85 g"],
    [1.24, "1,24 g"],
  ])("writes %d g as %s", (grams, text) => {
    expect(formatWeight(grams)).toBe(text);
  });

  it.each<[Partial<CareEvent>, string]>([
    [{ type: "fed", qty: 1, text: "chuột" }, "chuột"],
    [{ type: "fed", qty: 3 }, "3 ×"],
    [{ type: "fed", qty: 2, text: "chuột" }, "2 × chuột"],
    [{ type: "weight", value: 1250 }, "1.250 g"],
    [{ type: "length", value: 12.5 }, "12,5 cm"],
    [{ type: "length", value: 0, text: "cũ" }, "cũ"],
    [{ type: "vet", text: "Khám da" }, "Khám da"],
    [{ type: "dragon" }, ""],
  ])("details %o as %j", (fields, text) => {
    expect(eventDetail(ev("x", fields))).toBe(text);
  });
});

describe("measurementPoints", () => {
  it("keeps one point a day, the day's last by time, in date order", () => {
    const events = [
      ev("evening", { type: "weight", date: "2026-03-02", time: "19:00", value: 90 }),
      ev("later-day", { type: "weight", date: "2026-03-05", time: "08:00", value: 95 }),
      ev("morning", { type: "weight", date: "2026-03-02", time: "07:00", value: 85 }),
      ev("no-value", { type: "weight", date: "2026-03-03", text: "?" }),
      ev("bad-day", { type: "weight", date: "mai", value: 70 }),
      ev("length", { type: "length", date: "2026-03-04", value: 40 }),
      ev("other-pet", { petId: "p2", type: "weight", date: "2026-03-04", value: 500 }),
    ];
    expect(measurementPoints(events, "p1", "weight")).toEqual([
      { date: "2026-03-02", value: 90 },
      { date: "2026-03-05", value: 95 },
    ]);
  });

  it("keeps only the last 30 measured days", () => {
    const events = Array.from({ length: 45 }, (_, i) =>
      ev(`w${i}`, { type: "weight", date: addDays("2026-01-01", i), value: 100 + i }),
    );
    const points = measurementPoints(events, "p1", "weight");
    expect(points).toHaveLength(30);
    expect(points[0]).toEqual({ date: addDays("2026-01-01", 15), value: 115 });
    expect(points[29].value).toBe(144);
  });
});
