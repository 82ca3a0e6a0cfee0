// Local calendar days and times of day as short fixed-width texts ("2024-03-05", "07:05"), and
// UTC instants as ISO texts. Every conversion between an instant and such a text happens here.

export const MONTH_NAMES: readonly string[] = Array.from({ length: 12 }, (_, i) => `Tháng ${i + 1}`);

/** Month-grid column headings, Monday first. */
export const WEEKDAY_HEADINGS: readonly string[] = ["T2", "T3", "T4", "T5", "T6", "T7", "CN"];

/** Weekday names indexed by the day of the week, Sunday first. */
export const WEEKDAY_NAMES: readonly string[] = [
  "Chủ nhật",
  "Thứ 2",
  "Thứ 3",
  "Thứ 4",
  "Thứ 5",
  "Thứ 6",
  "Thứ 7",
];

const MS_PER_DAY = 86_400_000;

export function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

function dayParts(day: string): [number, number, number] {
  const [y, m, d] = day.split("-").map(Number);
  return [y, m, d];
}

function yearText(year: number): string {
  return year >= 0 ? String(year).padStart(4, "0") : String(year);
}

/** The local calendar day on which the instant falls. */
export function toDay(date: Date): string {
  return `${yearText(date.getFullYear())}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

/** Local midnight of the day; out-of-range parts roll over as the calendar does. */
export function parseDay(day: string): Date {
  const [y, m, d] = dayParts(day);
  // The Date constructor reads years 0 to 99 as 1900 to 1999; a typed "0024" means year 24.
  if (!(y >= 0 && y < 100)) return new Date(y, m - 1, d);
  const date = new Date(0);
  date.setFullYear(y, m - 1, d);
  date.setHours(0, 0, 0, 0);
  return date;
}

function utcMidnight(y: number, m: number, d: number): number {
  if (!(y >= 0 && y < 100)) return Date.UTC(y, m - 1, d);
  const date = new Date(0);
  date.setUTCFullYear(y, m - 1, d);
  return date.getTime();
}

export function currentDay(): string {
  return toDay(new Date());
}

export function currentTime(): string {
  const now = new Date();
  return `${pad2(now.getHours())}:${pad2(now.getMinutes())}`;
}

/** Whole days from one day to another, on calendar dates alone (time zones play no part). */
export function daysBetween(from: string, to: string): number {
  const [fy, fm, fd] = dayParts(from);
  const [ty, tm, td] = dayParts(to);
  return Math.round((utcMidnight(ty, tm, td) - utcMidnight(fy, fm, fd)) / MS_PER_DAY);
}

export function addDays(day: string, n: number): string {
  const date = parseDay(day);
  date.setDate(date.getDate() + n);
  return toDay(date);
}

/** "5/3/2024" for 2024-03-05. */
export function formatDayLong(day: string): string {
  const [y, m, d] = dayParts(day);
  return `${d}/${m}/${y}`;
}

/** "5/3" for 2024-03-05. */
export function formatDayShort(day: string): string {
  const [, m, d] = dayParts(day);
  return `${d}/${m}`;
}

export function weekdayName(day: string): string {
  return WEEKDAY_NAMES[parseDay(day).getDay()];
}

export function nowIso(): string {
  return new Date().toISOString();
}
