import { describe, expect, it } from "vitest";
import { emptyCareDocument, type Pet } from "../data/document";
import { selectedPetOf } from "./widgetDerived";

const pet = (id: string, extra: Partial<Pet> = {}): Pet => ({ id, name: id, updatedAt: "2026-01-01T00:00:00.000Z", ...extra });
describe("selectedPetOf", () => {
  it.each([
    ["the remembered pet", "b", "b"],
    ["the first pet when the remembered one is gone", "deleted-one", "a"],
    ["the first pet when none is remembered", undefined, "a"],
  ])("%s", (_name, selectedPetId, expected) => {
    const live = { ...emptyCareDocument(), pets: [pet("a"), pet("b")], settings: { selectedPetId } };
    expect(selectedPetOf(live)?.id).toBe(expected);
  });

  it("is none without pets", () => {
    expect(selectedPetOf(emptyCareDocument())).toBeUndefined();
  });
});
