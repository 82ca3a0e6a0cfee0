import { describe, expect, it } from "vitest";
import { normalizeCareDocument, type CareDocument, type CareEvent, type Pet } from "./document";
import { countAdded, liveView, mergeById, mergeCareDocuments, pickNewer, pruneTombstones } from "./merge";

const T1 = "2024-01-01T00:00:00.000Z";
const T2 = "2024-02-01T00:00:00.000Z";

const pet = (id: string, extra: Partial<Pet> = {}): Pet => ({ id, name: id, updatedAt: T1, ...extra });
const ev = (id: string, petId: string, extra: Partial<CareEvent> = {}): CareEvent => ({
  id,
  petId,
  date: "2024-01-01",
  type: "fed",
  updatedAt: T1,
  ...extra,
});
const doc = (parts: Partial<CareDocument>): CareDocument => ({
  version: 3,
  pets: [],
  events: [],
  tasks: [],
  settings: {},
  ...parts,
});

describe("pickNewer", () => {
  const live = pet("a");
  const gone = pet("a", { deleted: true });
  const bigger = pet("a", { name: "z" });
  it.each([
    ["later incoming wins", live, pet("a", { updatedAt: T2 }), "b"],
    ["later kept wins", pet("a", { updatedAt: T2 }), live, "a"],
    ["later live beats older tombstone", pet("a", { updatedAt: T2 }), gone, "a"],
    ["tie: deleted incoming wins", live, gone, "b"],
    ["tie: deleted kept wins", gone, live, "a"],
    ["tie: a truthy mark counts as deleted", live, pet("a", { deleted: 1 as unknown as boolean }), "b"],
    ["tie: greater text wins from incoming", live, bigger, "b"],
    ["tie: greater text wins when kept", bigger, live, "a"],
    ["identical: kept stays", live, { ...live }, "a"],
    ["tie: nested values compare by text", pet("a", { careOff: ["vet"] }), pet("a", { careOff: ["vet", "feed"] }), "a"],
    ["tie: same keys in another order compare by text", pet("a", { morph: "x", sex: "male" }), pet("a", { sex: "male", morph: "x" }), "b"],
    ["text without milliseconds compares as text", pet("a", { updatedAt: "2024-01-01T00:00:00Z" }), live, "a"],
  ])("%s", (_, a, b, winner) => {
    expect(pickNewer(a, b)).toBe(winner === "a" ? a : b);
  });
});

describe("mergeById", () => {
  it("keeps current places, appends incoming-only ids in their order, folds duplicates", () => {
    const current = [pet("a"), pet("b"), pet("a", { updatedAt: T2, name: "a2" })];
    const incoming = [pet("d"), pet("b", { updatedAt: T2, name: "b2" }), pet("c")];
    const merged = mergeById(current, incoming);
    expect(merged.map((p) => [p.id, p.name])).toEqual([
      ["a", "a2"],
      ["b", "b2"],
      ["d", "d"],
      ["c", "c"],
    ]);
    expect(merged[2]).toBe(incoming[0]);
  });
});

describe("mergeCareDocuments", () => {
  it("merges each list, keeps the current settings and changes no input", () => {
    const current = doc({ pets: [pet("a")], events: [ev("e", "a")], settings: { remindHour: 9 } });
    const incoming = doc({
      pets: [pet("a", { updatedAt: T2, deleted: true })],
      events: [ev("e", "a", { updatedAt: T2, deleted: true }), ev("f", "a")],
      tasks: [{ id: "t", petId: "a", name: "n", startDate: "2024-01-01", updatedAt: T1 }],
      settings: { remindHour: 20 },
    });
    const before = structuredClone([current, incoming]);
    const merged = mergeCareDocuments(current, { ...incoming, tasks: undefined as never });
    expect(merged.settings).toEqual({ remindHour: 9 });
    expect(merged.tasks).toEqual([]);
    const full = mergeCareDocuments(current, incoming);
    expect(Object.keys(full)).toEqual(["version", "pets", "events", "tasks", "settings"]);
    expect(full.pets[0].deleted).toBe(true);
    expect(full.events.map((e) => e.id)).toEqual(["e", "f"]);
    expect(full.tasks).toHaveLength(1);
    expect([current, incoming]).toEqual(before);
    expect(countAdded(current, full)).toEqual({ pets: -1, events: -1 });
  });

  it("counts nothing added when every record is already present", () => {
    const current = doc({ pets: [pet("a")], events: [ev("e", "a")] });
    expect(countAdded(current, mergeCareDocuments(current, structuredClone(current)))).toEqual({ pets: 0, events: 0 });
  });
});

describe("pruneTombstones", () => {
  const now = Date.parse("2025-01-01T00:00:00.000Z");
  const cutOff = "2024-01-02T00:00:00.000Z"; // 365 days earlier
  it.each([
    ["tombstone at the cut-off stays", { deleted: true, updatedAt: cutOff }, true],
    ["tombstone a millisecond older goes", { deleted: true, updatedAt: "2024-01-01T23:59:59.999Z" }, false],
    ["five-year-old live record stays", { updatedAt: "2020-01-01T00:00:00.000Z" }, true],
    ["old record marked false stays", { deleted: false, updatedAt: "2020-01-01T00:00:00.000Z" }, true],
  ])("%s", (_, extra, kept) => {
    const d = doc({
      pets: [pet("a", extra)],
      events: [ev("e", "a", extra)],
      tasks: [{ id: "t", petId: "a", name: "n", startDate: "2024-01-01", ...extra } as never],
      settings: { remindHour: 7 },
    });
    const pruned = pruneTombstones(d, now, 365);
    expect([pruned.pets.length, pruned.events.length, pruned.tasks.length]).toEqual(kept ? [1, 1, 1] : [0, 0, 0]);
    expect(pruned.settings).toBe(d.settings);
  });
});

describe("liveView", () => {
  it("hides tombstones and the events and tasks of removed pets, keeping them in the document", () => {
    const d = doc({
      pets: [pet("a"), pet("b", { deleted: true })],
      events: [ev("e1", "a"), ev("e2", "b"), ev("e3", "a", { deleted: true }), ev("e4", "ghost")],
      tasks: [
        { id: "t1", petId: "b", name: "n", startDate: "2024-01-01", updatedAt: T1 },
        { id: "t2", petId: "a", name: "n", startDate: "2024-01-01", updatedAt: T1 },
      ],
      settings: { selectedPetId: "a" },
    });
    const live = liveView(d);
    expect(live.pets.map((p) => p.id)).toEqual(["a"]);
    expect(live.events.map((e) => e.id)).toEqual(["e1"]);
    expect(live.tasks.map((t) => t.id)).toEqual(["t2"]);
    expect(live.settings).toBe(d.settings);
    expect(d.events).toHaveLength(4);
  });
});

describe("documents from outside", () => {
  it("lets a newer edit beat a pet that an old export carried without a change instant", () => {
    const edited = doc({ pets: [pet("a", { name: "edited", updatedAt: T2 })] });
    const oldExport = normalizeCareDocument(
      { pets: [{ id: "a", name: "stale", createdAt: "2023-05-01T00:00:00.000Z" }, { id: "b", name: "bare" }], events: [] },
      "2030-01-01T00:00:00.000Z",
    );
    const merged = mergeCareDocuments(edited, oldExport);
    expect(merged.pets.map((p) => p.name)).toEqual(["edited", "bare"]);
    const edited2 = doc({ pets: [pet("b", { name: "b edited" })] });
    expect(mergeCareDocuments(edited2, oldExport).pets[0].name).toBe("b edited");
  });

  it.each(["__proto__", "constructor", "toString", "hasOwnProperty"])("treats the id %s as plain data", (id) => {
    const current = doc({ pets: [pet(id)], events: [ev(id, id)] });
    const incoming = doc({ pets: [pet(id, { updatedAt: T2, name: "newer" })], events: [ev("x", id)] });
    const merged = mergeCareDocuments(current, incoming);
    expect(merged.pets.map((p) => p.name)).toEqual(["newer"]);
    expect(liveView(merged).events.map((e) => e.id)).toEqual([id, "x"]);
  });
});
