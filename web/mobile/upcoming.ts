// What is coming in the next days on the today screen: each hungry pet's next meal within a week
// (late ones however late) and the vet visits logged within a month.
import { addDays, daysBetween, formatDayShort, weekdayName } from "../data/days";
import type { CareEvent, DayString, Pet } from "../data/document";
import { feedStatus, vetEvents } from "../schedule";

export const MEAL_WINDOW_DAYS = 7;
export const VET_WINDOW_DAYS = 30;

export interface UpcomingItem {
  key: string;
  pet: Pet;
  type: "fed" | "vet";
  date: DayString;
}

/** Over the live view's pets and events. */
export function upcomingItems(pets: readonly Pet[], events: readonly CareEvent[], today: DayString): UpcomingItem[] {
  const items: UpcomingItem[] = [];
  for (const pet of pets) {
    const status = feedStatus(pet, events, today);
    if (status.nextFeed === undefined || status.sinceFed === 0) continue;
    // A day that does not parse gives NaN and is left out like one too far ahead.
    if (!(daysBetween(today, status.nextFeed) <= MEAL_WINDOW_DAYS)) continue;
    items.push({ key: `${pet.id}f`, pet, type: "fed", date: status.nextFeed });
  }
  const petsById = new Map(pets.map((p) => [p.id, p]));
  const last = addDays(today, VET_WINDOW_DAYS);
  // The visits come from the schedule's grouping of the list, which the feed status above uses too.
  for (const event of vetEvents(events)) {
    // Day texts compare as days; the count below only confirms the few that pass.
    if (!(event.date >= today && event.date <= last)) continue;
    const ahead = daysBetween(today, event.date);
    if (!(ahead >= 0 && ahead <= VET_WINDOW_DAYS)) continue;
    const pet = petsById.get(event.petId);
    if (pet) items.push({ key: event.id, pet, type: "vet", date: event.date });
  }
  // Stable: items of one day keep meals in pet order, then the visits.
  return items.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
}

export function whenText(date: DayString, today: DayString): string {
  const n = daysBetween(today, date);
  if (n < 0) return `Trễ ${-n} ngày`;
  if (n === 0) return "Hôm nay";
  if (n === 1) return "Ngày mai";
  return `${weekdayName(date)}, ${formatDayShort(date)}`;
}
