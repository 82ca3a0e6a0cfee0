import { describe, expect, it } from "vitest";
import { addDays } from "../data/days";
import { averageGap, mealGap, missedMeals, predictEvents, type PredictedEvent } from "./predictions";
import { event, events, mar, pet, task } from "./testFixtures";

const brief = (items: PredictedEvent[]) => items.map((i) => `${i.day.slice(8)} ${i.type}${i.taskId ? ":" + i.taskId : ""}`);

describe("averageGap", () => {
  it.each([
    { days: [], gap: undefined },
    { days: [1], gap: undefined },
    { days: [1, 2, 4], gap: 2 },
    { days: [1, 2, 4, 7, 11, 16], gap: 4 },
    { days: [1, 31], gap: 30 },
  ])("of days $days is $gap", ({ days, gap }) => {
    expect(averageGap(days.map(mar))).toBe(gap);
  });
});

describe("predictEvents", () => {
  it.each([
    {
      name: "an overdue meal lands on the first day, then every third day",
      p: pet({ feedIntervalDays: 3, species: "turtle" }),
      log: events("fed", [mar(5)]),
      tasks: [],
      range: [mar(10), mar(20)],
      expected: ["10 fed", "13 fed", "16 fed", "19 fed"],
    },
    {
      name: "a one-off task next week and a weekly task from today",
      p: pet({ species: "turtle" }),
      log: [],
      tasks: [task({ id: "a", startDate: mar(17) }), task({ id: "b", everyDays: 7, startDate: mar(10) })],
      range: [mar(10), mar(31)],
      expected: ["10 task:b", "17 task:a", "17 task:b", "24 task:b", "31 task:b"],
    },
    {
      name: "droppings on one day predict nothing",
      p: pet({ species: "turtle" }),
      log: events("poop", [mar(1), mar(1)]),
      tasks: [],
      range: [mar(1), mar(31)],
      expected: [],
    },
    {
      name: "droppings on the 1st, 2nd and 4th predict every second day",
      p: pet({ species: "turtle" }),
      log: events("poop", [mar(1), mar(2), mar(4)]),
      tasks: [],
      range: [mar(5), mar(10)],
      expected: ["06 poop", "08 poop", "10 poop"],
    },
    {
      name: "with feeding off, droppings and tasks still come",
      p: pet({ feedIntervalDays: 2, careOff: ["feed"], species: "turtle" }),
      log: [...events("fed", [mar(1)]), ...events("poop", [mar(1), mar(3)])],
      tasks: [task({ startDate: mar(4) })],
      range: [mar(4), mar(6)],
      expected: ["04 task:t1", "05 poop"],
    },
    {
      name: "one day: meals, sheddings, droppings, then tasks in list order",
      p: pet({ feedIntervalDays: 7, species: "frog" }),
      log: [...events("fed", [mar(1)]), ...events("shed", [mar(1)]), ...events("poop", [mar(1), mar(4)])],
      tasks: [task({ id: "z", startDate: mar(8) }), task({ id: "a", startDate: mar(8) })],
      range: [mar(8), mar(8)],
      expected: ["08 fed", "08 shed", "08 poop", "08 task:z", "08 task:a"],
    },
    {
      name: "deleted tasks and other pets' tasks are left out",
      p: pet({ species: "turtle" }),
      log: [],
      tasks: [task({ deleted: true }), task({ id: "x", petId: "p2" })],
      range: [mar(1), mar(31)],
      expected: [],
    },
    {
      name: "a first day after the last day",
      p: pet({ feedIntervalDays: 1 }),
      log: events("fed", [mar(1)]),
      tasks: [],
      range: [mar(10), mar(9)],
      expected: [],
    },
  ])("$name", ({ p, log, tasks, range, expected }) => {
    expect(brief(predictEvents(p, log, tasks, range[0], range[1]))).toEqual(expected);
  });

  it("labels items with the texts the calendar shows", () => {
    const items = predictEvents(
      pet({ feedIntervalDays: 7, species: "frog" }),
      [...events("fed", [mar(1)]), ...events("shed", [mar(1)]), ...events("poop", [mar(1), mar(4)])],
      [task({ name: "Tắm", startDate: mar(8) })],
      mar(7),
      mar(8),
    );
    expect(items).toEqual([
      { day: mar(7), type: "poop", label: "Vệ sinh" },
      { day: mar(8), type: "fed", label: "Cho ăn" },
      { day: mar(8), type: "shed", label: "Lột da" },
      { day: mar(8), type: "task", label: "Tắm", taskId: "t1" },
    ]);
  });

  it("stops each series after 400 positions", () => {
    const items = predictEvents(pet({ species: "turtle" }), [], [task({ everyDays: 1 })], mar(1), "2030-01-01");
    expect(items).toHaveLength(400);
    expect(items[399].day).toBe(addDays(mar(1), 399));
  });

  it("never runs a series backwards on a negative imported interval", () => {
    const items = predictEvents(pet({ species: "turtle", feedIntervalDays: -2 }), events("fed", [mar(1)]), [task({ everyDays: -1 })], mar(1), mar(31));
    expect(brief(items)).toEqual(["01 task:t1"]);
  });
});

// Meals every second day up to the 1st, so the learnt interval is 2.
const everySecondDay = ["2024-02-24", "2024-02-26", "2024-02-28", mar(1)];

describe("missedMeals", () => {
  it.each([
    { name: "no meal after the start", meals: everySecondDay, range: [mar(1), mar(8)], expected: [mar(3), mar(5), mar(7)] },
    { name: "a real meal puts the series back in step", meals: [...everySecondDay, mar(4)], range: [mar(1), mar(8)], expected: [mar(6)] },
    { name: "the end day is never filled", meals: everySecondDay, range: [mar(1), mar(7)], expected: [mar(3), mar(5)] },
    {
      // Gaps 1, 1, 2 and 4 keep the interval at 2; the meal on the 5th is not before 3 + 2.
      name: "a meal one interval after the candidate does not pull the series back",
      meals: ["2024-02-26", "2024-02-27", "2024-02-28", mar(1), mar(5)],
      range: [mar(1), mar(8)],
      expected: [mar(3), mar(7)],
    },
    { name: "no interval", meals: [mar(1)], range: [mar(1), mar(8)], expected: [] },
  ])("$name", ({ meals, range, expected }) => {
    expect(missedMeals(pet(), events("fed", meals), range[0], range[1])).toEqual(expected);
  });

  it("stops after 500 steps", () => {
    const days = missedMeals(pet({ feedIntervalDays: 1 }), events("fed", [mar(1)]), mar(1), "2030-01-01");
    expect(days).toHaveLength(500);
  });
});

describe("mealGap", () => {
  const today = mar(20);
  it.each([
    {
      name: "last meal ten days ago with an interval of two",
      p: pet(),
      meals: [mar(4), mar(6), mar(8), mar(10)],
      expected: { from: mar(10), days: [mar(12), mar(14), mar(16), mar(18)] },
    },
    { name: "a pause of exactly three intervals is no gap", p: pet(), meals: [mar(8), mar(10), mar(12), mar(14)], expected: undefined },
    {
      name: "an older pause is still found, ending before the meal that closed it",
      p: pet({ feedIntervalDays: 2 }),
      meals: [mar(1), mar(3), mar(13), mar(15), mar(17), mar(19)],
      expected: { from: mar(3), days: [mar(5), mar(7), mar(9), mar(11)] },
    },
    { name: "no interval", p: pet(), meals: [mar(1)], expected: undefined },
    { name: "fed today", p: pet(), meals: [mar(16), mar(18), mar(20)], expected: undefined },
  ])("$name", ({ p, meals, expected }) => {
    expect(mealGap(p, events("fed", meals), today)).toEqual(expected);
  });

  it("skips deleted meals", () => {
    const log = [...events("fed", [mar(4), mar(6), mar(8), mar(10)]), event("fed", mar(15), { deleted: true })];
    expect(mealGap(pet(), log, today)?.from).toBe(mar(10));
  });
});
