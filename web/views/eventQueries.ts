// Small queries over the live view's events, shared by the profile, the day panel, the pet forms
// and the phone pet page and log.
import { currentDay, daysBetween } from "../data/days";
import type { CareEvent, DayString, Pet } from "../data/document";

// Made at first use: the first number format of a locale loads that locale's data, some
// milliseconds that the page's start would wait for, though its first screen formats no number.
let threeDecimals: Intl.NumberFormat | undefined;
let oneDecimal: Intl.NumberFormat | undefined;

/** A number as Vietnamese readers write it: "." groups thousands, "," marks decimals. */
export function formatNumber(value: number): string {
  threeDecimals ??= new Intl.NumberFormat("vi-VN", { maximumFractionDigits: 3 });
  return threeDecimals.format(value);
}

function sortKey(event: CareEvent): string {
  return event.date + (typeof event.time === "string" ? event.time : "");
}

/** The pet's events (of one type when given), by date then time; equal keys keep document order. */
export function petEventsSorted(events: readonly CareEvent[], petId: string, type?: string): CareEvent[] {
  const picked = events.filter((e) => e.petId === petId && (type === undefined || e.type === type));
  // Array.prototype.sort is stable, so events with one date and time keep their order.
  return picked
    .map((event) => ({ event, key: sortKey(event) }))
    .sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0))
    .map((entry) => entry.event);
}

export function lastEvent(events: readonly CareEvent[], petId: string, type: string): CareEvent | undefined {
  const sorted = petEventsSorted(events, petId, type);
  return sorted[sorted.length - 1];
}

function hasValue(event: CareEvent): event is CareEvent & { value: number } {
  return typeof event.value === "number" && Number.isFinite(event.value);
}

/** The value of the pet's latest event of that type that carries one. */
export function lastValue(events: readonly CareEvent[], petId: string, type: string): number | undefined {
  const sorted = petEventsSorted(events, petId, type);
  for (let i = sorted.length - 1; i >= 0; i--) {
    const event = sorted[i];
    if (hasValue(event)) return event.value;
  }
  return undefined;
}

/** Whole days since the pet's birth day (never below 0), or undefined without a birth day. */
export function ageDays(pet: Pet, today: DayString = currentDay()): number | undefined {
  if (typeof pet.birthDate !== "string" || pet.birthDate === "") return undefined;
  const days = daysBetween(pet.birthDate, today);
  return Number.isFinite(days) ? Math.max(0, days) : undefined;
}

/** Grams as the user reads them: kilograms with one decimal from ten thousand grams on. */
export function formatWeight(grams: number): string {
  if (grams >= 10000) {
    oneDecimal ??= new Intl.NumberFormat("vi-VN", { maximumFractionDigits: 1 });
    return `${oneDecimal.format(grams / 1000)} kg`;
  }
  return `${formatNumber(grams)} g`;
}

/** The one-line detail of an event in a list. */
export function eventDetail(event: CareEvent): string {
  const text = typeof event.text === "string" ? event.text : "";
  if ((event.type === "weight" || event.type === "length") && hasValue(event) && event.value !== 0) {
    return event.type === "weight" ? formatWeight(event.value) : `${formatNumber(event.value)} cm`;
  }
  if (event.type === "fed") {
    const count = typeof event.qty === "number" && event.qty > 1 ? `${event.qty} ×` : "";
    return [count, text].filter((part) => part !== "").join(" ");
  }
  return text;
}

/** One day's measurement in a chart. */
export interface ChartPoint {
  date: DayString;
  value: number;
}

const DAY_TEXT = /^\d{4}-\d{2}-\d{2}$/;

/**
 * The pet's measurements of one type, one point a day (the day's last by time wins), in date
 * order, at most the last `limit` days. Events dated with anything but a day text are left out,
 * as they have no place on a time axis.
 */
export function measurementPoints(
  events: readonly CareEvent[],
  petId: string,
  type: string,
  limit = 30,
): ChartPoint[] {
  const byDay = new Map<DayString, number>();
  for (const event of petEventsSorted(events, petId, type)) {
    if (hasValue(event) && DAY_TEXT.test(event.date)) byDay.set(event.date, event.value);
  }
  const points = Array.from(byDay, ([date, value]) => ({ date, value }));
  return points.slice(Math.max(0, points.length - limit));
}
