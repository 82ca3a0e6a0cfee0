import { describe, expect, it } from "vitest";
import { eventDays, feedingSchedule, recentGaps, sheddingSchedule, taskDueDay } from "./cycles";
import { petEvents } from "./eventIndex";
import { careOn, careProfile } from "./profiles";
import { event, events, mar, pet, task } from "./testFixtures";

const fed = (...days: number[]) => events("fed", days.map(mar));
const shed = (...days: number[]) => events("shed", days.map(mar));

describe("eventDays", () => {
  it("gives the distinct live days of one pet, type and task, ascending", () => {
    const list = [
      event("fed", mar(5)),
      event("fed", mar(1)),
      event("fed", mar(5)),
      event("fed", mar(3), { petId: "p2" }),
      event("poop", mar(2)),
      ...[true, 1, "yes"].map((deleted) => event("fed", mar(9), { deleted })),
      ...[false, 0, "", null].map((deleted) => event("fed", mar(7), { deleted })),
      event("task", mar(4), { taskId: "t1" }),
      event("task", mar(6), { taskId: "t2" }),
    ];
    expect(eventDays(list, "p1", "fed")).toEqual([mar(1), mar(5), mar(7)]);
    expect(eventDays(list, "p1", "task", "t1")).toEqual([mar(4)]);
    expect(eventDays(list, "p1", "task")).toEqual([mar(4), mar(6)]);
    expect(eventDays(list, "nobody", "fed")).toEqual([]);
  });

  it("tells entries that name a task from those that name none", () => {
    const list = [event("task", mar(1)), event("task", mar(4), { taskId: "t1" }), event("task", mar(6)), event("fed", mar(4))];
    const p = petEvents(list, "p1");
    expect([p.has(mar(1), "task"), p.has(mar(4), "task"), p.has(mar(6), "task"), p.has(mar(4), "task", "t1"), p.has(mar(4), "fed")]).toEqual([
      true,
      false,
      true,
      true,
      true,
    ]);
    expect(p.days("task")).toEqual([mar(1), mar(4), mar(6)]);
  });

  it("reads an empty task id as a task id when asked for one, and as none when telling what is logged", () => {
    const list = [event("task", mar(1)), event("task", mar(2), { taskId: "" }), event("task", mar(3), { taskId: "t1" }), event("fed", mar(4), { taskId: "" })];
    expect(eventDays(list, "p1", "task", "")).toEqual([mar(2)]);
    const p = petEvents(list, "p1");
    expect([mar(1), mar(2), mar(3)].map((d) => p.has(d, "task"))).toEqual([true, true, false]);
    expect(p.has(mar(4), "fed")).toBe(true);
    // A task whose id is the empty text is done only by an entry that names it.
    expect(taskDueDay(task({ id: "", startDate: mar(1) }), [event("task", mar(5))])).toBe(mar(1));
    expect(taskDueDay(task({ id: "", startDate: mar(1) }), [event("task", mar(5), { taskId: "" })])).toBeUndefined();
  });

  it("sees an appended event even on a list it has already grouped", () => {
    const list = fed(1);
    expect(eventDays(list, "p1", "fed")).toEqual([mar(1)]);
    list.push(event("fed", mar(2)));
    expect(eventDays(list, "p1", "fed")).toEqual([mar(1), mar(2)]);
  });
});

describe("recentGaps", () => {
  it.each([
    { days: [1, 3, 6], interval: undefined, expected: [2, 3] },
    { days: [1, 3, 30], interval: 0, expected: [2, 27] },
    { days: [1, 22, 44], interval: 7, expected: [21] },
    { days: [1, 2, 4, 7, 11, 16], interval: undefined, expected: [2, 3, 4, 5] },
    { days: [1, 2, 3, 4, 5, 6, 30], interval: 2, expected: [1, 1, 1, 1] },
  ])("days $days with interval $interval", ({ days, interval, expected }) => {
    expect(recentGaps(days.map(mar), interval, 4)).toEqual(expected);
  });
});

describe("feedingSchedule", () => {
  it.each([
    { name: "one meal, no interval", own: undefined, meals: fed(1), expected: { fromHistory: false, samples: 0, last: mar(1) } },
    { name: "no meal, interval 7", own: 7, meals: [], expected: { days: 7, fromHistory: false, samples: 0 } },
    {
      name: "meals on the 1st, 3rd and 5th",
      own: 7,
      meals: fed(1, 3, 5),
      expected: { days: 2, fromHistory: true, samples: 2, last: mar(5), next: mar(7) },
    },
    { name: "gaps 2 and 3 round up", own: undefined, meals: fed(1, 3, 6), expected: { days: 3, fromHistory: true, samples: 2, last: mar(6), next: mar(9) } },
    { name: "a 22-day pause is left out", own: 7, meals: fed(1, 23), expected: { days: 7, fromHistory: false, samples: 0, last: mar(23), next: mar(30) } },
    { name: "a 21-day gap counts", own: 7, meals: fed(1, 22), expected: { days: 21, fromHistory: true, samples: 1, last: mar(22), next: "2024-04-12" } },
    { name: "two meals on one day are one meal day", own: undefined, meals: fed(1, 1, 3), expected: { days: 2, fromHistory: true, samples: 1, last: mar(3), next: mar(5) } },
    { name: "only the last four gaps", own: undefined, meals: fed(1, 2, 4, 7, 11, 16), expected: { days: 4, fromHistory: true, samples: 4, last: mar(16), next: mar(20) } },
    { name: "the pause filter comes before the last four", own: 2, meals: fed(1, 2, 3, 4, 5, 6, 30), expected: { days: 1, fromHistory: true, samples: 4, last: mar(30), next: mar(31) } },
    {
      name: "deleted meals and other pets' meals do not count",
      own: undefined,
      meals: [...fed(1, 5), event("fed", mar(3), { deleted: true }), event("fed", mar(4), { petId: "p2" })],
      expected: { days: 4, fromHistory: true, samples: 1, last: mar(5), next: mar(9) },
    },
  ])("$name", ({ own, meals, expected }) => {
    expect(feedingSchedule(pet({ feedIntervalDays: own }), meals)).toEqual(expected);
  });

  it.each([-3, 0, 2.5, "7", Number.NaN, Number.POSITIVE_INFINITY])("reads an interval of %s as none", (own) => {
    const p = pet({ feedIntervalDays: own as number });
    expect(feedingSchedule(p, fed(1))).toEqual({ fromHistory: false, samples: 0, last: mar(1) });
    // Without a usable interval no gap is a pause.
    expect(feedingSchedule(p, fed(1, 30)).days).toBe(29);
  });
});

describe("sheddingSchedule", () => {
  const snakeWindow = { lastShed: mar(1), cycleDays: 35, fromHistory: false, samples: 0, nextShed: "2024-04-05" };
  it.each([
    {
      name: "snake after one shedding",
      fields: {},
      sheds: shed(1),
      expected: { ...snakeWindow, humidityLeadDays: 10, humidityAfterDays: 2, humidityFrom: mar(26), humidityTo: "2024-04-07" },
    },
    {
      name: "snake with no lead days",
      fields: { humidityLeadDays: 0 },
      sheds: shed(1),
      expected: { ...snakeWindow, humidityLeadDays: 0, humidityAfterDays: 2, humidityFrom: "2024-04-05", humidityTo: "2024-04-07" },
    },
    {
      name: "snake with its own cycle",
      fields: { shedCycleDays: 20 },
      sheds: shed(1),
      expected: { lastShed: mar(1), cycleDays: 20, fromHistory: false, samples: 0, nextShed: mar(21), humidityLeadDays: 10, humidityAfterDays: 2, humidityFrom: mar(11), humidityTo: mar(23) },
    },
    { name: "frog has no humidity window", fields: { species: "frog" }, sheds: shed(1), expected: { lastShed: mar(1), cycleDays: 7, fromHistory: false, samples: 0, nextShed: mar(8) } },
    { name: "other after one shedding", fields: { species: "other" }, sheds: shed(1), expected: { lastShed: mar(1), fromHistory: false, samples: 0 } },
    { name: "other learns from two", fields: { species: "other" }, sheds: shed(1, 11), expected: { lastShed: mar(11), cycleDays: 10, fromHistory: true, samples: 1, nextShed: mar(21) } },
    {
      name: "own humidity days are ignored without a window",
      fields: { species: "turtle", shedCycleDays: 30, humidityLeadDays: 3 },
      sheds: shed(1),
      expected: { lastShed: mar(1), cycleDays: 30, fromHistory: false, samples: 0, nextShed: mar(31) },
    },
    { name: "no shedding logged", fields: {}, sheds: [], expected: { cycleDays: 35, fromHistory: false, samples: 0 } },
  ])("$name", ({ fields, sheds, expected }) => {
    expect(sheddingSchedule(pet(fields), sheds)).toEqual(expected);
  });

  it.each([
    { fields: { shedCycleDays: -5 }, cycleDays: 35, from: mar(26), to: "2024-04-07" },
    { fields: { shedCycleDays: 0, species: "other" }, cycleDays: undefined, from: undefined, to: undefined },
    { fields: { humidityLeadDays: 1e6, humidityAfterDays: 1e9 }, cycleDays: 35, from: mar(6), to: "2024-04-19" },
    { fields: { humidityLeadDays: -4, humidityAfterDays: -1 }, cycleDays: 35, from: "2024-04-05", to: "2024-04-05" },
    { fields: { humidityLeadDays: "3" }, cycleDays: 35, from: mar(26), to: "2024-04-07" },
  ])("reads imported numbers within bounds: $fields", ({ fields, cycleDays, from, to }) => {
    const cycle = sheddingSchedule(pet(fields), shed(1));
    expect([cycle.cycleDays, cycle.humidityFrom, cycle.humidityTo]).toEqual([cycleDays, from, to]);
  });
});

describe("taskDueDay", () => {
  const done = (...days: number[]) => events("task", days.map(mar), { taskId: "t1" });
  it.each([
    { name: "one-off not done", t: task({ startDate: mar(10) }), log: [], due: mar(10) },
    { name: "one-off done after its start", t: task({ startDate: mar(10) }), log: done(12), due: undefined },
    { name: "one-off done before its start", t: task({ startDate: mar(10) }), log: done(9), due: mar(10) },
    { name: "another task's completion", t: task({ startDate: mar(10) }), log: events("task", [mar(12)], { taskId: "t2" }), due: mar(10) },
    { name: "repeating, done on the 3rd", t: task({ everyDays: 7 }), log: done(3), due: mar(10) },
    { name: "repeating, never done", t: task({ everyDays: 7 }), log: [], due: mar(1) },
    { name: "repeating, done only before its start", t: task({ everyDays: 7, startDate: mar(10) }), log: done(9), due: mar(10) },
    { name: "an interval of 0 is one-off", t: task({ everyDays: 0 }), log: done(3), due: undefined },
    { name: "a negative interval is one-off", t: task({ everyDays: -7 }), log: done(3), due: undefined },
    { name: "a negative interval not yet done", t: task({ everyDays: -7 }), log: [], due: mar(1) },
  ])("$name", ({ t, log, due }) => {
    expect(taskDueDay(t, log)).toBe(due);
  });
});

describe("care profiles and items", () => {
  it("switches items off one by one", () => {
    const p = pet({ careOff: ["feed"] });
    expect((["feed", "vet", "shed", "humidity"] as const).map((i) => careOn(p, i))).toEqual([false, true, true, true]);
    expect(careOn(pet(), "feed")).toBe(true);
    expect(careOn(pet({ careOff: "feed" }), "feed")).toBe(true);
  });

  it.each([
    ["snake", 35, true],
    ["lizard", 28, true],
    ["frog", 7, false],
    ["other", undefined, false],
    ["turtle", undefined, false],
    ["constructor", undefined, false],
    [undefined, undefined, false],
  ])("profile of %s", (id, cycle, humidity) => {
    const profile = careProfile(id);
    expect([profile.shedCycleDays, profile.humidity !== undefined]).toEqual([cycle, humidity]);
  });

  it("keeps the en dash of the snake tip", () => {
    expect(careProfile("snake").humidity?.tip).toContain("65\u201380%");
  });
});
