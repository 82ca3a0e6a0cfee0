// Which events the pet page's log lists: the last w days (and everything dated later), newest
// first, grouped by day.
import { addDays } from "../data/days";
import type { CareEvent, DayString } from "../data/document";

export const FIRST_WINDOW_DAYS = 60;
export const WINDOW_STEP_DAYS = 90;

export interface LogDay {
  day: DayString;
  events: CareEvent[];
}

export interface LogWindow {
  days: LogDay[];
  /** Some event is dated before the window. */
  older: boolean;
}

function sortKey(event: CareEvent): string {
  return event.date + (typeof event.time === "string" ? event.time : "");
}

export function logWindow(events: readonly CareEvent[], today: DayString, windowDays: number): LogWindow {
  const from = addDays(today, -windowDays);
  const listed: { event: CareEvent; key: string }[] = [];
  let older = false;
  for (const event of events) {
    if (event.date >= from) listed.push({ event, key: sortKey(event) });
    else older = true;
  }
  // Newest first; the sort is stable, so one date and time keep the document's order, and the
  // filled-in meals without a time end their day.
  listed.sort((a, b) => (a.key < b.key ? 1 : a.key > b.key ? -1 : 0));
  const days: LogDay[] = [];
  for (const { event } of listed) {
    const last = days[days.length - 1];
    if (last && last.day === event.date) last.events.push(event);
    else days.push({ day: event.date, events: [event] });
  }
  return { days, older };
}
