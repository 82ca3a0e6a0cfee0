import { describe, expect, it } from "vitest";
import { CareFormatError, type CareDocument } from "./document";
import { MAX_NESTING, nestsDeeperThan, refuseDeepNesting, TOO_DEEP } from "./nesting";
import { nestedDocumentText } from "./nestingFixture";
import { exportText } from "./transfer";

/** Lists inside lists, `levels` containers deep (built from the inside, so nothing recurses). */
function lists(levels: number): unknown {
  let value: unknown = [];
  for (let i = 1; i < levels; i++) value = [value];
  return value;
}

function documentNested(levels: number): CareDocument {
  return JSON.parse(nestedDocumentText(levels)) as CareDocument;
}

describe("nestsDeeperThan", () => {
  const selfHolding: Record<string, unknown> = {};
  selfHolding.me = selfHolding;
  it.each([
    ["a text", "deep", 1, false],
    ["null", null, 1, false],
    ["an empty object at the limit", {}, 1, false],
    ["lists exactly at the limit", lists(5), 5, false],
    ["lists one past the limit", lists(6), 5, true],
    ["objects and lists mixed, one past", { a: [1, { b: [[]] }] }, 4, true],
    ["objects and lists mixed, at the limit", { a: [1, { b: [[]] }] }, 5, false],
    ["the deep branch after a shallow one", [[], "x", [[[[]]]]], 4, true],
    ["a value that holds itself", selfHolding, 50, true],
  ])("%s", (_name, value, limit, deeper) => {
    expect(nestsDeeperThan(value, limit)).toBe(deeper);
  });

  it("walks 200,000 levels without exhausting the stack", () => {
    expect(nestsDeeperThan(lists(200_000), MAX_NESTING)).toBe(true);
    expect(nestsDeeperThan(lists(200_000), 200_000)).toBe(false);
  });

  it("finds a deep field among many shallow records", () => {
    const doc = documentNested(4);
    for (let i = 0; i < 5_000; i++) doc.events.push({ id: `e${i}`, petId: "p", date: "2026-01-01", type: "fed", updatedAt: "x" });
    expect(nestsDeeperThan(doc, MAX_NESTING)).toBe(false);
    (doc.events[4_999] as unknown as Record<string, unknown>).extra = lists(MAX_NESTING);
    expect(nestsDeeperThan(doc, MAX_NESTING)).toBe(true);
  });
});

describe("refuseDeepNesting", () => {
  it("lets a document at the limit through, and every writer of the page survives it", () => {
    const doc = documentNested(MAX_NESTING);
    expect(refuseDeepNesting(doc)).toBe(doc);
    expect(JSON.parse(JSON.stringify(doc))).toEqual(doc);
    expect(JSON.parse(exportText(doc)).pets).toEqual(doc.pets);
  });

  it("refuses a document one level past the limit as unreadable data, with the message for the user", () => {
    const refusal = (() => {
      try {
        refuseDeepNesting(documentNested(MAX_NESTING + 1));
      } catch (failure) {
        return failure;
      }
    })();
    expect(refusal).toBeInstanceOf(CareFormatError);
    expect((refusal as Error).message).toBe(TOO_DEEP);
  });
});
