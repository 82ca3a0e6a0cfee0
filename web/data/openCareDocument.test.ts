import { describe, expect, it, vi } from "vitest";
import { EventGrouping, eventsOfPet, petEvents, vetEvents } from "../schedule/eventIndex";
import { CareFormatError, isDeleted, normalizeCareDocument, type CareDocument } from "./document";
import { liveView, pruneTombstones } from "./merge";
import { MAX_NESTING, TOO_DEEP } from "./nesting";
import { openCareDocument } from "./openCareDocument";

const NOW = Date.parse("2025-01-01T00:00:00.000Z");
const CUT_OFF = "2024-01-02T00:00:00.000Z"; // 365 days before NOW

/** Small deterministic generator, so a failing document can be found again by its seed. */
function random(seed: number) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const pick = <T,>(items: readonly T[]): T => items[Math.floor(next() * items.length)];
  return { pick, chance: (p: number) => next() < p, count: (max: number) => Math.floor(next() * (max + 1)) };
}

const PET_IDS = ["p0", "p1", "p2", "p3", "ghost", "__proto__"];
const ABSENT = Symbol("absent");
type Choice = unknown | typeof ABSENT;

// Change instants around the cut-off, text that only looks like one, and values that are none.
const STAMPS: Choice[] = [
  CUT_OFF,
  "2024-01-01T23:59:59.999Z",
  "2024-01-02T00:00:00.001Z",
  "2024-01-02T00:00:00Z",
  "2019-06-01T00:00:00.000Z",
  "2024-12-31T12:00:00.000Z",
  "",
  5,
  null,
  ABSENT,
  ABSENT,
];
const DELETED: Choice[] = [ABSENT, ABSENT, ABSENT, true, true, 1, "yes", {}, false, 0, "", null];
// Event days whose filled-in change instant falls either side of the cut-off.
const DAYS: Choice[] = ["2024-01-02", "2024-01-01", "2023-05-05", "2024-12-30", "2024-13-45", 20240101, ABSENT];
const TYPES: Choice[] = ["fed", "poop", "shed", "weight", "length", "vet", "task", "note", "dance", "", 3, ABSENT];
const TEXTS: Choice[] = ["a", "", 7, null, ABSENT];

function record(r: ReturnType<typeof random>, fields: Record<string, Choice>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(fields)) if (value !== ABSENT) out[key] = value;
  return out;
}

/** A document of the kinds of record a years-old store, an old version or a damaged copy holds. */
function careValue(seed: number): unknown {
  const r = random(seed);
  const petIds = PET_IDS;
  const pets: unknown[] = [];
  for (let i = r.count(6); i > 0; i--) {
    if (r.chance(0.08)) pets.push(r.pick([null, 3, "pet", [], [{ id: "p9", name: "list" }]]));
    else
      pets.push(
        record(r, {
          id: r.chance(0.9) ? r.pick(petIds.slice(0, 4)) : r.pick([5, ABSENT, "__proto__"]),
          name: r.chance(0.9) ? `Bé ${i}` : r.pick(["", 4, ABSENT]),
          species: r.pick(["snake", "cat", "alien", ABSENT]),
          sex: r.pick(["male", "female", "unknown", "M", 1, ABSENT]),
          createdAt: r.pick(["2023-01-01T00:00:00.000Z", 9, ABSENT]),
          updatedAt: r.pick(STAMPS),
          deleted: r.pick(DELETED),
          avatar: r.pick(["data:image/jpeg;base64,AAAA", ABSENT]),
          careOff: r.pick([["feed", "shed"], ABSENT]),
          extra: r.pick([{ nested: [1, { deep: true }] }, ABSENT]),
        }),
      );
  }
  const events: unknown[] = [];
  for (let i = r.count(40); i > 0; i--) {
    if (r.chance(0.05)) events.push(r.pick([null, "e", 0, [], true]));
    else
      events.push(
        record(r, {
          time: r.pick(["08:00", "", ABSENT]),
          id: r.chance(0.95) ? r.pick([`e${i}`, "e1", "dup"]) : r.pick([1, ABSENT]),
          petId: r.chance(0.95) ? r.pick(petIds) : r.pick([0, ABSENT]),
          date: r.pick(DAYS),
          type: r.pick(TYPES),
          text: r.pick(TEXTS),
          qty: r.pick([1, 2.5, "3", ABSENT]),
          value: r.pick([250, -1, ABSENT]),
          taskId: r.pick(["t0", "t1", "", 4, ABSENT, ABSENT]),
          auto: r.pick([true, ABSENT]),
          updatedAt: r.pick(STAMPS),
          deleted: r.pick(DELETED),
        }),
      );
  }
  const tasks: unknown[] = [];
  for (let i = r.count(6); i > 0; i--) {
    if (r.chance(0.08)) tasks.push(r.pick([null, "t", []]));
    else
      tasks.push(
        record(r, {
          id: r.chance(0.9) ? `t${i % 3}` : r.pick([2, ABSENT]),
          petId: r.pick(petIds),
          name: r.pick(["Tắm", "", 3, ABSENT]),
          everyDays: r.pick([7, 2.5, 0.4, 0, -1, "7", ABSENT]),
          startDate: r.pick(["2024-03-01", 1, ABSENT]),
          updatedAt: r.pick(STAMPS),
          deleted: r.pick(DELETED),
        }),
      );
  }
  return record(r, {
    version: r.pick([3, 2, 1, "4", null, ABSENT]),
    extraTopLevel: r.pick([{ a: 1 }, ABSENT]),
    pets,
    events,
    tasks: r.chance(0.8) ? tasks : r.pick([{}, "x", null, ABSENT]),
    settings: r.pick([{ selectedPetId: "p1", remindHour: 9, theme: "dark", windowPos: { x: 1, y: 2 } }, [1], null, ABSENT]),
  });
}

/** What the load produced before it was one walk: normalise, prune, then the live view. */
function separately(value: unknown): { raw: CareDocument; live: CareDocument } {
  const raw = pruneTombstones(normalizeCareDocument(value, new Date(NOW).toISOString()), NOW);
  return { raw, live: liveView(raw) };
}

/** Both roads from the same text; each gets a parse of its own, as the load does. */
function bothRoads(text: string) {
  return { before: separately(JSON.parse(text)), after: openCareDocument(JSON.parse(text), NOW) };
}

const SEEDS = Array.from({ length: 400 }, (_, i) => i + 1);

describe("opening the stored document in one walk", () => {
  it("stores and shows, byte for byte, what normalising, pruning and the live view give", () => {
    const seen = { kept: 0, dropped: 0, ofRemovedPets: 0, skipped: 0 };
    const tombstones = (d: CareDocument) => [...d.pets, ...d.events, ...d.tasks].filter(isDeleted).length;
    for (const seed of SEEDS) {
      const text = JSON.stringify(careValue(seed));
      const { before, after } = bothRoads(text);
      expect(JSON.stringify(after.raw), `seed ${seed}: stored`).toBe(JSON.stringify(before.raw));
      expect(JSON.stringify(after.live), `seed ${seed}: shown`).toBe(JSON.stringify(before.live));
      // What the documents exercised, so that the comparison above is not an empty one.
      const parsed = JSON.parse(text) as { events: unknown[] };
      const normalized = normalizeCareDocument(parsed, new Date(NOW).toISOString());
      seen.kept += tombstones(before.raw);
      seen.dropped += tombstones(normalized) - tombstones(before.raw);
      seen.skipped += parsed.events.length - normalized.events.length;
      seen.ofRemovedPets += before.raw.events.filter((e) => !isDeleted(e) && !before.live.events.includes(e)).length;
    }
    for (const [what, count] of Object.entries(seen)) expect(count, what).toBeGreaterThan(100);
  });

  it("groups the events of both lists for the schedule on the way, as grouping them afresh does", () => {
    const grouped = vi.spyOn(EventGrouping.prototype, "add");
    for (const seed of SEEDS.slice(0, 150)) {
      const { raw, live } = openCareDocument(JSON.parse(JSON.stringify(careValue(seed))), NOW);
      for (const [name, list] of [["live", live.events], ["whole", raw.events]] as const) {
        grouped.mockClear();
        const filed = Object.fromEntries(PET_IDS.map((petId) => [petId, petEvents(list, petId)]));
        const filedVet = vetEvents(list);
        const ofOnePet = PET_IDS.map((petId) => petEvents(eventsOfPet(list, petId), petId));
        expect(grouped, `seed ${seed}, ${name} list: grouped again`).not.toHaveBeenCalled();
        const at = `seed ${seed}, ${name} list`;
        const afresh = [...list]; // a list of its own is grouped on first use
        const untouched = list.filter((e) => !isDeleted(e));
        expect(filedVet, `${at}: vet visits`).toEqual(untouched.filter((e) => e.type === "vet"));
        for (const [n, petId] of PET_IDS.entries()) {
          const fresh = petEvents(afresh, petId);
          const mine = filed[petId];
          const ownList = eventsOfPet(list, petId);
          expect(ofOnePet[n].days("fed"), `${at}, ${petId}'s own list`).toEqual(petEvents([...ownList], petId).days("fed"));
          expect(petEvents(ownList, "someone else").days("fed")).toEqual([]);
          expect(eventsOfPet(list, petId), `${at}, ${petId}`).toEqual(untouched.filter((e) => e.petId === petId));
          expect(mine.vet).toEqual(fresh.vet);
          for (const type of ["fed", "poop", "shed", "vet", "task", "note", "dance", ""]) {
            for (const taskId of [undefined, "t0", "t1", ""]) {
              expect(mine.days(type, taskId), `${at}, ${petId} ${type} ${taskId}`).toEqual(fresh.days(type, taskId));
            }
            for (const day of ["2024-01-02", "2024-01-01", "2023-05-05", "2024-12-30"]) {
              expect(mine.has(day, type), `${at}, ${day} ${type}`).toBe(fresh.has(day, type));
              expect(mine.has(day, type, "t1")).toBe(fresh.has(day, type, "t1"));
            }
          }
        }
      }
    }
    grouped.mockRestore();
  });

  it("keeps records named __proto__ and nested unknown fields as plain data", () => {
    const text =
      '{"version":3,"pets":[{"id":"__proto__","name":"a","__proto__":{"x":1}}],' +
      '"events":[{"id":"e","petId":"__proto__","date":"2024-06-01","type":"fed","__proto__":[1]}],' +
      '"settings":{"__proto__":{"y":2}}}';
    const { before, after } = bothRoads(text);
    expect(JSON.stringify(after.raw)).toBe(JSON.stringify(before.raw));
    expect(JSON.stringify(after.live)).toBe(JSON.stringify(before.live));
    expect(after.live.events).toHaveLength(1);
    expect(Object.getPrototypeOf(after.raw.pets[0])).toBe(Object.prototype);
  });

  it.each([
    ["a list", "[]"],
    ["null", "null"],
    ["no events list", '{"pets":[]}'],
    ["pets not a list", '{"pets":{},"events":[]}'],
    ["a newer version", '{"version":4,"pets":[],"events":[]}'],
    ["version 3.5", '{"version":3.5,"pets":[],"events":[]}'],
  ])("refuses %s with the message normalising gives", (_, text) => {
    const refusal = (open: () => unknown) => {
      try {
        open();
      } catch (e) {
        expect(e).toBeInstanceOf(CareFormatError);
        return (e as Error).message;
      }
      throw new Error("accepted");
    };
    expect(refusal(() => openCareDocument(JSON.parse(text), NOW))).toBe(refusal(() => separately(JSON.parse(text))));
  });

  /** Lists inside lists, `levels` containers deep. */
  const lists = (levels: number): unknown => {
    let value: unknown = [];
    for (let i = 1; i < levels; i++) value = [value];
    return value;
  };
  const stamp = "2024-06-01T00:00:00.000Z";
  // Where the deep value sits, and how many containers (the document, a list, a record, …) hold it.
  const places: [string, (deep: unknown) => Record<string, unknown>, number][] = [
    ["a pet's field", (deep) => ({ pets: [{ id: "p", name: "a", extra: deep }], events: [] }), 3],
    ["an event's field", (deep) => ({ pets: [], events: [{ id: "e", petId: "p", date: "2024-06-01", type: "fed", x: { y: deep } }] }), 4],
    ["a task's field", (deep) => ({ pets: [], events: [], tasks: [{ id: "t", petId: "p", name: "n", startDate: "2024-06-01", x: deep }] }), 3],
    ["the settings", (deep) => ({ pets: [], events: [], settings: { windowPos: deep } }), 2],
  ];
  it.each(places)("keeps %s nested to the limit and refuses it one level deeper", (_, build, above) => {
    expect(() => openCareDocument(build(lists(MAX_NESTING - above)), NOW)).not.toThrow();
    expect(() => openCareDocument(build(lists(MAX_NESTING - above + 1)), NOW)).toThrow(new CareFormatError(TOO_DEEP));
    expect(() => openCareDocument(build(lists(200_000)), NOW)).toThrow(TOO_DEEP);
  });

  it("leaves out a year-old tombstone nested too deep instead of refusing the document", () => {
    const old = { id: "e", petId: "p", date: "2020-01-01", type: "fed", deleted: true, updatedAt: "2020-01-01T00:00:00.000Z" };
    const value = { pets: [{ id: "p", name: "a", updatedAt: stamp }], events: [{ ...old, x: lists(MAX_NESTING) }] };
    expect(openCareDocument(value, NOW).raw.events).toEqual([]);
  });
});
