// The day cells of a month grid, Monday first. Pure: no view or platform code.
import { pad2, parseDay, toDay } from "../data/days";
import type { DayString } from "../data/document";

/** A month as the calendars hold it: the full year and the month, 0 for January to 11. */
export interface MonthValue {
  y: number;
  m: number;
}

function yearText(year: number): string {
  return year >= 0 ? String(year).padStart(4, "0") : String(year);
}

/**
 * The cells of one month: empty cells (null) before the first day so that it falls in its
 * weekday's column, the days themselves, then empty cells up to a whole week. Always a multiple
 * of 7 long: 4, 5 or 6 rows.
 */
export function monthGrid(year: number, month: number): (DayString | null)[] {
  // Built through the day helpers so that years 0 to 99 stay themselves.
  const first = parseDay(`${yearText(year)}-${pad2(month + 1)}-01`);
  const lead = (first.getDay() + 6) % 7;
  const cells: (DayString | null)[] = Array.from({ length: lead }, () => null);
  const cursor = new Date(first);
  const shownMonth = first.getMonth();
  while (cursor.getMonth() === shownMonth) {
    cells.push(toDay(cursor));
    cursor.setDate(cursor.getDate() + 1);
  }
  while (cells.length % 7 !== 0) cells.push(null);
  return cells;
}

/** The month of the first day one month before (-1) or after (+1) the one given. */
export function shiftMonth({ y, m }: MonthValue, by: number): MonthValue {
  const index = y * 12 + m + by;
  const year = Math.floor(index / 12);
  return { y: year, m: index - year * 12 };
}

/** The month value of a day. */
export function monthOfDay(day: DayString): MonthValue {
  const date = parseDay(day);
  return { y: date.getFullYear(), m: date.getMonth() };
}
