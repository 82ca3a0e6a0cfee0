import { addDays, daysBetween } from "../data/days";
import { isDeleted, type CareEvent, type CareTask, type Pet } from "../data/document";
import { feedingSchedule, sheddingSchedule, taskDueDay } from "./cycles";
import { indexedDays, petEvents, type PetEvents } from "./eventIndex";
import { careOn } from "./profiles";
import { meanDays, wholeInterval } from "./readNumbers";

export type PredictedType = "fed" | "shed" | "poop" | "task";

export interface PredictedEvent {
  day: string;
  type: PredictedType;
  label: string;
  taskId?: string;
}

export interface MealGap {
  /** The logged meal day with which the gap begins. */
  from: string;
  /** Days to fill in, ascending, never empty. */
  days: string[];
}

/** The calendars show predictions from today to this many days ahead. */
export const PREDICTION_DAYS = 75;

/** Bounds the work of one series whatever dates the document holds. */
const SERIES_LIMIT = 400;
const MISSED_LIMIT = 500;
const PAUSE_FACTOR = 3;

export function averageGap(days: readonly string[]): number | undefined {
  const gaps: number[] = [];
  for (let i = days.length - 1; i >= 1 && gaps.length < 4; i--) {
    const gap = daysBetween(days[i - 1], days[i]);
    if (gap > 0) gaps.push(gap);
  }
  if (gaps.length === 0) return undefined;
  return Math.max(1, meanDays(gaps));
}

function addSeries(
  out: PredictedEvent[],
  logged: PetEvents,
  first: string,
  last: string,
  start: string,
  step: number | undefined,
  make: (day: string) => PredictedEvent,
) {
  let cursor = start < first ? first : start;
  for (let n = 0; cursor <= last && n < SERIES_LIMIT; n++) {
    const item = make(cursor);
    if (!logged.has(item.day, item.type, item.taskId)) out.push(item);
    if (step === undefined) break;
    cursor = addDays(cursor, step);
  }
}

export function predictEvents(
  pet: Pet,
  events: readonly CareEvent[],
  tasks: readonly CareTask[] | undefined,
  first: string,
  last: string,
): PredictedEvent[] {
  const out: PredictedEvent[] = [];
  if (first > last) return out;
  const logged = petEvents(events, pet.id);

  if (careOn(pet, "feed")) {
    const feeding = feedingSchedule(pet, events);
    if (feeding.next && feeding.days)
      addSeries(out, logged, first, last, feeding.next, feeding.days, (day) => ({ day, type: "fed", label: "Cho ăn" }));
  }
  if (careOn(pet, "shed")) {
    const shedding = sheddingSchedule(pet, events);
    if (shedding.nextShed && shedding.cycleDays)
      addSeries(out, logged, first, last, shedding.nextShed, shedding.cycleDays, (day) => ({ day, type: "shed", label: "Lột da" }));
  }
  const poopDays = indexedDays(events, pet.id, "poop");
  const poopGap = averageGap(poopDays);
  if (poopGap !== undefined) {
    const start = addDays(poopDays[poopDays.length - 1], poopGap);
    addSeries(out, logged, first, last, start, poopGap, (day) => ({ day, type: "poop", label: "Vệ sinh" }));
  }
  for (const task of tasks ?? []) {
    if (task.petId !== pet.id || isDeleted(task)) continue;
    const due = taskDueDay(task, events);
    if (due === undefined) continue;
    const item = (day: string): PredictedEvent => ({ day, type: "task", label: task.name, taskId: task.id });
    addSeries(out, logged, first, last, due, wholeInterval(task.everyDays), item);
  }
  // Stable: on one day meals come first, then sheddings, droppings and tasks in list order.
  return out.sort((a, b) => (a.day < b.day ? -1 : a.day > b.day ? 1 : 0));
}

/** First index whose day is after `day` in an ascending list. */
function firstAfter(days: readonly string[], day: string): number {
  let lo = 0;
  let hi = days.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (days[mid] <= day) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

export function missedMeals(pet: Pet, events: readonly CareEvent[], start: string, end: string): string[] {
  const interval = feedingSchedule(pet, events).days;
  const out: string[] = [];
  if (interval === undefined || !(interval >= 1)) return out;
  const meals = indexedDays(events, pet.id, "fed");
  let cursor = start;
  for (let n = 0; n < MISSED_LIMIT; n++) {
    const candidate = addDays(cursor, interval);
    if (candidate >= end) break;
    // A real meal before the next one would be due puts the series back into step with it.
    const i = firstAfter(meals, cursor);
    if (i < meals.length && meals[i] < addDays(candidate, interval)) {
      cursor = meals[i];
      continue;
    }
    out.push(candidate);
    cursor = candidate;
  }
  return out;
}

export function mealGap(pet: Pet, events: readonly CareEvent[], today: string): MealGap | undefined {
  const interval = feedingSchedule(pet, events).days;
  if (interval === undefined) return undefined;
  const days = [...indexedDays(events, pet.id, "fed"), today];
  for (let i = days.length - 1; i >= 1; i--) {
    const from = days[i - 1];
    const to = days[i];
    if (!(daysBetween(from, to) > PAUSE_FACTOR * interval)) continue;
    const fill = missedMeals(pet, events, from, today).filter((d) => d < to);
    return fill.length > 0 ? { from, days: fill } : undefined;
  }
  return undefined;
}
