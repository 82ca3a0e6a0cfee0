import { useState } from "react";
import { currentDay, parseDay } from "../data/days";

/** The month a calendar shows: full year and month index (0 for January). */
export interface Month {
  y: number;
  m: number;
}

export function monthOf(day: string): Month {
  const date = parseDay(day);
  return { y: date.getFullYear(), m: date.getMonth() };
}

/** A calendar's month, starting at the current one each time its holder mounts. */
export function useMonth(): [Month, (month: Month) => void] {
  return useState<Month>(() => monthOf(currentDay()));
}
