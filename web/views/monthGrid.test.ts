import { describe, expect, it } from "vitest";
import { monthGrid, shiftMonth } from "./monthGrid";

describe("monthGrid", () => {
  it.each([
    // [year, month index, cells, empty cells before the 1st]
    [2027, 1, 28, 0], // February 2027 starts on a Monday and has 28 days: exactly four weeks
    [2026, 2, 42, 6], // March 2026 starts on a Sunday and has 31 days: six weeks
    [2026, 0, 35, 3], // January 2026 starts on a Thursday
    [2024, 1, 35, 3], // leap February
  ])("%i-%i has %i cells with %i before the first day", (y, m, count, lead) => {
    const cells = monthGrid(y, m);
    expect(cells).toHaveLength(count);
    expect(cells.slice(0, lead).every((c) => c === null)).toBe(true);
    expect(cells[lead]).toBe(`${y}-${String(m + 1).padStart(2, "0")}-01`);
    const days = cells.filter((c) => c !== null);
    expect(days).toEqual([...days].sort());
    expect(new Set(days).size).toBe(days.length);
  });

  it("lists every day of the month once, then pads the last week", () => {
    const cells = monthGrid(2026, 2);
    expect(cells[36]).toBe("2026-03-31");
    expect(cells.slice(37)).toEqual([null, null, null, null, null]);
    expect(monthGrid(2024, 1).filter(Boolean).at(-1)).toBe("2024-02-29");
  });

  it("keeps a two-digit year as it is", () => {
    expect(monthGrid(24, 0).find(Boolean)).toBe("0024-01-01");
  });
});

describe("shiftMonth", () => {
  it.each([
    [{ y: 2026, m: 0 }, -1, { y: 2025, m: 11 }],
    [{ y: 2025, m: 11 }, 1, { y: 2026, m: 0 }],
    [{ y: 2026, m: 5 }, 1, { y: 2026, m: 6 }],
  ])("%o moved by %i is %o", (from, by, to) => {
    expect(shiftMonth(from, by)).toEqual(to);
  });
});
