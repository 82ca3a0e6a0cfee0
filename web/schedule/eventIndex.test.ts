import { describe, expect, it } from "vitest";
import { EventGrouping, eventsOfPet, petEvents, vetEvents } from "./eventIndex";
import { event, mar } from "./testFixtures";

describe("the grouping of a list", () => {
  const list = [
    event("vet", mar(2)),
    event("fed", mar(1), { petId: "p2" }),
    event("vet", mar(1), { petId: "p2" }),
    event("vet", mar(3), { deleted: true }),
    event("fed", mar(4)),
  ];

  it("gives each pet's events and every pet's vet visits in list order, without tombstones", () => {
    expect(eventsOfPet(list, "p1").map((e) => e.date)).toEqual([mar(2), mar(4)]);
    expect(vetEvents(list).map((e) => [e.petId, e.date])).toEqual([
      ["p1", mar(2)],
      ["p2", mar(1)],
    ]);
    expect(eventsOfPet(list, "nobody")).toEqual([]);
  });

  it("with some pets given, groups their list and the whole list in one walk", () => {
    const grouping = new EventGrouping(["p2"]);
    const taken = list.filter((e) => !e.deleted && grouping.take(e));
    grouping.finish(taken, list);
    expect(taken.map((e) => e.petId)).toEqual(["p2", "p2"]);
    expect(petEvents(taken, "p2").days("vet")).toEqual([mar(1)]);
    expect(petEvents(taken, "p1").days("fed")).toEqual([]);
    expect(vetEvents(taken).map((e) => e.petId)).toEqual(["p2"]);
    expect(petEvents(list, "p1").days("fed")).toEqual([mar(4)]);
    expect(vetEvents(list).map((e) => e.petId)).toEqual(["p1", "p2"]);
  });
});
