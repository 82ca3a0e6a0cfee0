import { describe, expect, it } from "vitest";
import {
  CareFormatError,
  emptyCareDocument,
  isDeleted,
  isRecord,
  NEWER_FORMAT,
  normalizeCareDocument,
  NOT_CARE_DATA,
  UNKNOWN_CHANGE,
} from "./document";

const NOW = "2024-06-01T10:00:00.000Z";
const doc = (extra: Record<string, unknown> = {}) => ({ pets: [], events: [], ...extra });

function refusal(value: unknown): string | undefined {
  try {
    normalizeCareDocument(value, NOW);
    return undefined;
  } catch (e) {
    expect(e).toBeInstanceOf(CareFormatError);
    return (e as Error).message;
  }
}

describe("normalizeCareDocument refusals", () => {
  it.each([
    ["a list", [], NOT_CARE_DATA],
    ["a text", "x", NOT_CARE_DATA],
    ["null", null, NOT_CARE_DATA],
    ["no pets list", { events: [] }, NOT_CARE_DATA],
    ["pets not a list", { pets: {}, events: [] }, NOT_CARE_DATA],
    ["no events list", { pets: [] }, NOT_CARE_DATA],
    ["version 4", doc({ version: 4 }), NEWER_FORMAT],
    ["version 3.5", doc({ version: 3.5 }), NEWER_FORMAT],
    ["version as text 4", doc({ version: "4" }), undefined],
    ["version null", doc({ version: null }), undefined],
    ["no version", doc(), undefined],
    ["version 2", doc({ version: 2 }), undefined],
  ])("%s", (_, value, message) => {
    expect(refusal(value)).toBe(message);
  });

  it("leaves the input untouched and fills what an old document lacks", () => {
    const input = { pets: [{ id: "p", name: "Mochi" }], events: [], settings: [], extra: 1 };
    const copy = structuredClone(input);
    const out = normalizeCareDocument(input, NOW);
    expect(input).toEqual(copy);
    expect(Object.keys(out)).toEqual(["version", "pets", "events", "tasks", "settings"]);
    expect(out).toMatchObject({ version: 3, tasks: [], settings: {} });
    expect(out.pets[0]).not.toBe(input.pets[0]);
  });
});

describe("normalizeCareDocument records", () => {
  const pets = (list: unknown[]) => normalizeCareDocument(doc({ pets: list }), NOW).pets;
  const events = (list: unknown[]) => normalizeCareDocument(doc({ events: list }), NOW).events;
  const tasks = (list: unknown) => normalizeCareDocument(doc({ tasks: list }), NOW).tasks;

  it("fills a bare pet without letting it look newer than real edits", () => {
    const [pet] = pets([{ id: "p", name: "" }]);
    expect(pet).toEqual({ id: "p", name: "", sex: "unknown", createdAt: NOW, updatedAt: UNKNOWN_CHANGE });
    expect(Object.keys(pet)).toEqual(["id", "name", "sex", "createdAt", "updatedAt"]);
  });

  it.each([
    [{ createdAt: "2020-01-01T00:00:00.000Z" }, "2020-01-01T00:00:00.000Z", "2020-01-01T00:00:00.000Z"],
    [{ createdAt: 5 }, NOW, UNKNOWN_CHANGE],
    [{ updatedAt: "2023-01-01T00:00:00.000Z" }, NOW, "2023-01-01T00:00:00.000Z"],
  ])("pet stamps %o", (extra, createdAt, updatedAt) => {
    expect(pets([{ id: "p", name: "a", ...extra }])[0]).toMatchObject({ createdAt, updatedAt });
  });

  it.each([
    ["male", "male"],
    ["female", "female"],
    ["m", "unknown"],
    ["MALE", "unknown"],
    [undefined, "unknown"],
  ])("sex %s reads as %s", (sex, expected) => {
    expect(pets([{ id: "p", name: "a", sex }])[0].sex).toBe(expected);
  });

  it("skips unusable records and keeps unknown fields and types", () => {
    expect(pets([{ id: "p", name: 3 }, null, [], { name: "x" }, { id: "q", name: "b", color: "red" }])).toEqual([
      { id: "q", name: "b", color: "red", sex: "unknown", createdAt: NOW, updatedAt: UNKNOWN_CHANGE },
    ]);
    const kept = events([
      { id: "e", petId: "p", date: "2024-03-05", type: "dance" },
      { id: "f", petId: "p", date: 20240305, type: "fed" },
      { id: "g", petId: "p", type: "fed" },
    ]);
    expect(kept).toEqual([
      { id: "e", petId: "p", date: "2024-03-05", type: "dance", updatedAt: "2024-03-05T00:00:00.000Z" },
    ]);
  });

  it.each([
    [2.5, 3],
    [7, 7],
    [0.4, 0],
    [0, undefined],
    [-1, undefined],
    ["7", undefined],
  ])("task everyDays %o becomes %o", (everyDays, expected) => {
    const [task] = tasks([{ id: "t", petId: "p", name: "Tắm", startDate: "2024-01-01", everyDays }]);
    expect(task.everyDays).toBe(expected);
    expect("everyDays" in task).toBe(expected !== undefined);
    expect(task.updatedAt).toBe(UNKNOWN_CHANGE);
  });

  it.each([[undefined], [{}], ["x"], [[{ id: "t", petId: "p", name: "n" }]]])("tasks %o gives no task", (list) => {
    expect(tasks(list)).toEqual([]);
  });

  it.each([[[1]], [null], ["x"]])("settings %o become an empty object", (settings) => {
    expect(normalizeCareDocument(doc({ settings }), NOW).settings).toEqual({});
  });

  it("keeps unknown settings", () => {
    expect(normalizeCareDocument(doc({ settings: { remindHour: 9, theme: "dark" } }), NOW).settings).toEqual({
      remindHour: 9,
      theme: "dark",
    });
  });

  it("keeps a pet named __proto__ as plain data", () => {
    const input = JSON.parse('{"pets":[{"id":"p","name":"a","__proto__":{"x":1}}],"events":[]}');
    const [pet] = normalizeCareDocument(input, NOW).pets;
    expect(Object.getPrototypeOf(pet)).toBe(Object.prototype);
    expect(JSON.stringify(pet)).toContain('"__proto__":{"x":1}');
  });
});

describe("small helpers", () => {
  it("gives a fresh empty document each time", () => {
    const a = emptyCareDocument();
    a.pets.push({ id: "p", name: "a", updatedAt: NOW });
    expect(emptyCareDocument()).toEqual({ version: 3, pets: [], events: [], tasks: [], settings: {} });
  });

  it.each([
    [{}, true],
    [null, false],
    [[], false],
    ["x", false],
    [1, false],
  ])("isRecord(%o) is %s", (value, expected) => {
    expect(isRecord(value)).toBe(expected);
  });

  it.each([
    [undefined, false],
    [false, false],
    [0, false],
    ["", false],
    [null, false],
    [true, true],
    [1, true],
    ["yes", true],
    [{}, true],
  ])("deleted %o counts as removed: %s", (deleted, expected) => {
    expect(isDeleted({ deleted })).toBe(expected);
  });
});
