// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { addDays } from "../data/days";
import type { CareEvent, Pet } from "../data/document";
import { event, pet } from "../schedule/testFixtures";
import { PetStats } from "./PetStats";

const TODAY = "2026-12-17";
const day = (n: number) => addDays(TODAY, n);

afterEach(cleanup);

/** The three boxes as "label: value". */
function figures(p: Pet, events: CareEvent[]): string[] {
  const view = render(<PetStats pet={p} events={events} today={TODAY} />);
  return [...view.container.querySelectorAll(".m-stat")].map(
    (box) => `${box.querySelector("small")!.textContent}: ${box.querySelector("b")!.textContent}`,
  );
}

const turtle = pet({ id: "t", species: "turtle" });
const snake = pet({ id: "s", species: "snake", feedIntervalDays: 7 });

describe("PetStats", () => {
  it.each<[string, Pet, CareEvent[], string[]]>([
    ["a pet with nothing logged and no interval", pet({ id: "t", species: "turtle" }), [], ["Ăn mỗi: —", "Khám gần nhất: —", "Cân nặng: —"]],
    [
      "a turtle: the latest vet visit, a planned one included, and the latest weight",
      turtle,
      [
        event("vet", day(-30), { petId: "t" }),
        event("vet", day(5), { petId: "t" }),
        event("weight", day(-9), { petId: "t", value: 12345 }),
        event("weight", day(-2), { petId: "t", value: 850 }),
        event("vet", day(9), { petId: "other" }),
      ],
      ["Ăn mỗi: —", "Khám gần nhất: 22/12/2026", "Cân nặng: 850 g"],
    ],
    [
      "a snake that shed today, with a learnt meal cycle over its own interval",
      snake,
      [
        event("fed", day(-10), { petId: "s" }),
        event("fed", day(-5), { petId: "s" }),
        event("shed", day(-40), { petId: "s" }),
        event("shed", TODAY, { petId: "s" }),
        event("weight", day(-1), { petId: "s", value: 0 }),
      ],
      ["Ăn mỗi: 5 ngày", "Lột da gần nhất: 0 ngày trước", "Cân nặng: —"],
    ],
    [
      "a snake's own interval without meals; a shedding logged ahead is not counted",
      snake,
      [event("shed", day(-12), { petId: "s" }), event("shed", day(3), { petId: "s" })],
      ["Ăn mỗi: 7 ngày", "Lột da gần nhất: 12 ngày trước", "Cân nặng: —"],
    ],
  ])("%s", (_name, p, events, expected) => {
    expect(figures(p, events)).toEqual(expected);
  });
});
