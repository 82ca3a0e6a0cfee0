import { addDays, daysBetween } from "../data/days";
import type { CareEvent, CareTask, Pet } from "../data/document";
import { indexedDays } from "./eventIndex";
import { careProfile, HUMIDITY_AFTER_MAX, HUMIDITY_LEAD_MAX } from "./profiles";
import { clampedDays, meanDays, wholeInterval } from "./readNumbers";

export interface FeedingCycle {
  days?: number;
  fromHistory: boolean;
  samples: number;
  last?: string;
  next?: string;
}

export interface SheddingCycle {
  lastShed?: string;
  cycleDays?: number;
  fromHistory: boolean;
  samples: number;
  nextShed?: string;
  humidityLeadDays?: number;
  humidityAfterDays?: number;
  humidityFrom?: string;
  humidityTo?: string;
}

/** How many recent gaps every cycle averages. */
const GAP_COUNT = 4;
/** A gap longer than this many intervals is a pause in the log, not a cycle. */
const PAUSE_FACTOR = 3;

export function eventDays(events: readonly CareEvent[], petId: string, type: string, taskId?: string): string[] {
  return indexedDays(events, petId, type, taskId).slice();
}

export function recentGaps(days: readonly string[], interval: number | undefined, count: number): number[] {
  const bound = wholeInterval(interval);
  const kept: number[] = [];
  // Walking back from the newest pair finds the last gaps without visiting the whole history;
  // the pause filter still applies before the count.
  for (let i = days.length - 1; i >= 1 && kept.length < count; i--) {
    const gap = daysBetween(days[i - 1], days[i]);
    if (!(gap > 0)) continue;
    if (bound !== undefined && gap > PAUSE_FACTOR * bound) continue;
    kept.push(gap);
  }
  return kept.reverse();
}

export function feedingSchedule(pet: Pet, events: readonly CareEvent[]): FeedingCycle {
  const meals = indexedDays(events, pet.id, "fed");
  const own = wholeInterval(pet.feedIntervalDays);
  const gaps = recentGaps(meals, own, GAP_COUNT);
  const cycle: FeedingCycle = { fromHistory: gaps.length > 0, samples: gaps.length };
  const days = gaps.length > 0 ? Math.max(1, meanDays(gaps)) : own;
  if (days !== undefined) cycle.days = days;
  const last = meals[meals.length - 1];
  if (last !== undefined) {
    cycle.last = last;
    if (days !== undefined) cycle.next = addDays(last, days);
  }
  return cycle;
}

export function sheddingSchedule(pet: Pet, events: readonly CareEvent[]): SheddingCycle {
  const sheds = indexedDays(events, pet.id, "shed");
  const profile = careProfile(pet.species);
  const base = wholeInterval(pet.shedCycleDays) ?? wholeInterval(profile.shedCycleDays);
  const gaps = recentGaps(sheds, base, GAP_COUNT);
  const cycle: SheddingCycle = { fromHistory: gaps.length > 0, samples: gaps.length };
  const cycleDays = gaps.length > 0 ? Math.max(1, meanDays(gaps)) : base;
  if (cycleDays !== undefined) cycle.cycleDays = cycleDays;
  const lastShed = sheds[sheds.length - 1];
  if (lastShed === undefined) return cycle;
  cycle.lastShed = lastShed;
  if (!cycleDays) return cycle;
  const nextShed = addDays(lastShed, cycleDays);
  cycle.nextShed = nextShed;
  const humidity = profile.humidity;
  if (humidity) {
    const lead = clampedDays(pet.humidityLeadDays, 0, HUMIDITY_LEAD_MAX) ?? humidity.leadDays;
    const after = clampedDays(pet.humidityAfterDays, 0, HUMIDITY_AFTER_MAX) ?? humidity.afterDays;
    cycle.humidityLeadDays = lead;
    cycle.humidityAfterDays = after;
    cycle.humidityFrom = addDays(nextShed, -lead);
    cycle.humidityTo = addDays(nextShed, after);
  }
  return cycle;
}

/** The next due day of a task, or undefined once a one-off task is done. */
export function taskDueDay(task: CareTask, events: readonly CareEvent[]): string | undefined {
  const done = indexedDays(events, task.petId, "task", task.id);
  // Completions dated before the start day do not count; the days are ascending.
  const last = done.length > 0 && done[done.length - 1] >= task.startDate ? done[done.length - 1] : undefined;
  const every = wholeInterval(task.everyDays);
  if (every !== undefined) return last === undefined ? task.startDate : addDays(last, every);
  return last === undefined ? task.startDate : undefined;
}
