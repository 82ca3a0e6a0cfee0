import { describe, expect, test } from "vitest";
import { EVENT_ORDER, EVENT_TYPES, eventTypeInfo, isKnownEventType } from "./eventTypes";
import { BowlIcon, DroppingsIcon, NoteIcon, RulerIcon, ScaleIcon, ShedIcon, TaskIcon, VetIcon } from "./icons";

describe("event types", () => {
  test("display order", () => {
    expect(EVENT_ORDER).toEqual(["fed", "poop", "shed", "weight", "length", "vet", "task", "note"]);
  });

  test("exactly the eight types, each with its label, colours and icon", () => {
    const rows = EVENT_ORDER.map((type) => {
      const { label, color, tint, Icon } = EVENT_TYPES[type];
      return [type, label, color, tint, Icon];
    });
    expect(rows).toEqual([
      ["fed", "Cho ăn", "#6f9a4c", "#e8f0df", BowlIcon],
      ["poop", "Vệ sinh", "#9a6a42", "#f3e9df", DroppingsIcon],
      ["shed", "Lột da", "#a46cc4", "#f1e7f6", ShedIcon],
      ["weight", "Cân nặng", "#4a8fd6", "#e3eefa", ScaleIcon],
      ["length", "Chiều dài", "#3e9b98", "#e0f1f0", RulerIcon],
      ["vet", "Thú y", "#c4646a", "#f8e5e6", VetIcon],
      ["task", "Lịch riêng", "#5f8f8a", "#e2efed", TaskIcon],
      ["note", "Ghi chú", "#7d7a74", "#efeeeb", NoteIcon],
    ]);
    expect(Object.keys(EVENT_TYPES)).toEqual([...EVENT_ORDER]);
  });
});

describe("looking up a stored type", () => {
  test.each([...EVENT_ORDER])("%s is known", (type) => {
    expect(eventTypeInfo(type)).toBe(EVENT_TYPES[type]);
    expect(isKnownEventType(type)).toBe(true);
  });

  // Types are free text from the document; object members must not pass for a type.
  test.each(["constructor", "__proto__", "toString", "valueOf", "hasOwnProperty", "FED", "meal", "", undefined, null, 3])(
    "%j is unknown",
    (type) => {
      expect(eventTypeInfo(type)).toBeUndefined();
      expect(isKnownEventType(type)).toBe(false);
      if (typeof type === "string") expect((EVENT_TYPES as Record<string, unknown>)[type]).toBeUndefined();
    },
  );
});
