// A day's events as the day panel lists them, and the meals written when missed days are filled in;
// both layouts use these.
import type { CareEvent, DayString, Pet } from "../data/document";
import type { DatedEntry, EventEntry } from "../data/operations";

/** One day's events in display order: by time as text, untimed (filled-in) meals first, ties in document order. */
export function dayEvents(petEvents: readonly CareEvent[], day: DayString): CareEvent[] {
  return petEvents
    .filter((event) => event.date === day)
    .map((event, index) => ({ event, index, time: typeof event.time === "string" ? event.time : "" }))
    .sort((a, b) => (a.time < b.time ? -1 : a.time > b.time ? 1 : a.index - b.index))
    .map((item) => item.event);
}

/** The meal written for each day of a fill-in; a stored food that is not text is left out. */
export function fillInMeal(pet: Pet): EventEntry {
  const meal: EventEntry = { type: "fed", time: "" };
  if (typeof pet.prey === "string") meal.text = pet.prey;
  meal.qty = 1;
  meal.auto = true;
  return meal;
}

export function fillInItems(pet: Pet, days: readonly DayString[]): DatedEntry[] {
  return days.map((date) => ({ date, e: fillInMeal(pet) }));
}
