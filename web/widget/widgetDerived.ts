// Values the widget derives from the live view on every change; nothing here is stored.
import type { CareDocument, CareEvent, DayString, Pet } from "../data/document";
import type { DatedEntry, EventEntry } from "../data/operations";

/** The remembered pet while it is alive, else the first live pet; none without pets. */
export function selectedPetOf(live: CareDocument): Pet | undefined {
  const id = live.settings.selectedPetId;
  return live.pets.find((pet) => pet.id === id) ?? live.pets[0];
}

/** One day's events in display order: by time as text, untimed (filled-in) meals first, ties in document order. */
export function dayEvents(petEvents: readonly CareEvent[], day: DayString): CareEvent[] {
  return petEvents
    .filter((event) => event.date === day)
    .map((event, index) => ({ event, index, time: typeof event.time === "string" ? event.time : "" }))
    .sort((a, b) => (a.time < b.time ? -1 : a.time > b.time ? 1 : a.index - b.index))
    .map((item) => item.event);
}

/** The meal written for each day of a fill-in. */
export function fillInMeal(pet: Pet): EventEntry {
  const meal: EventEntry = { type: "fed", time: "" };
  if (pet.prey !== undefined) meal.text = pet.prey;
  meal.qty = 1;
  meal.auto = true;
  return meal;
}

export function fillInItems(pet: Pet, days: readonly DayString[]): DatedEntry[] {
  return days.map((date) => ({ date, e: fillInMeal(pet) }));
}
