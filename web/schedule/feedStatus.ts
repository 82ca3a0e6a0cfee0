import { currentDay, daysBetween, formatDayLong } from "../data/days";
import type { CareEvent, Pet } from "../data/document";
import { feedingSchedule } from "./cycles";

export interface FeedStatus {
  lastFed?: string;
  sinceFed?: number;
  nextFeed?: string;
  dueIn?: number;
}

export type FeedTone = "ok" | "due" | "late" | "none";

export interface FeedStatusLine {
  text: string;
  tone: FeedTone;
}

export function feedStatus(pet: Pet, events: readonly CareEvent[], today: string = currentDay()): FeedStatus {
  const cycle = feedingSchedule(pet, events);
  const status: FeedStatus = {};
  if (cycle.last !== undefined) {
    status.lastFed = cycle.last;
    status.sinceFed = daysBetween(cycle.last, today);
  }
  if (cycle.next !== undefined) {
    status.nextFeed = cycle.next;
    status.dueIn = daysBetween(today, cycle.next);
  }
  return status;
}

export function feedStatusText(status: FeedStatus): FeedStatusLine {
  const { sinceFed, dueIn } = status;
  if (dueIn === undefined) {
    if (sinceFed === undefined) return { text: "Chưa ghi bữa ăn", tone: "none" };
    if (sinceFed === 0) return { text: "Đã ăn hôm nay", tone: "ok" };
    // The calendar lets a meal be logged ahead; a negative count would read as nonsense.
    if (sinceFed < 0) return { text: `Bữa ăn đã ghi sau ${-sinceFed} ngày`, tone: "none" };
    return { text: `Ăn cách đây ${sinceFed} ngày`, tone: "none" };
  }
  if (sinceFed === 0) return { text: "Đã ăn hôm nay", tone: "ok" };
  if (dueIn > 0) return { text: `Ăn sau ${dueIn} ngày`, tone: "ok" };
  if (dueIn === 0) return { text: "Hôm nay cho ăn", tone: "due" };
  return { text: `Trễ ${-dueIn} ngày`, tone: "late" };
}

/** A due day worded relative to today; empty without a day. */
export function dueText(day: string | undefined, today: string = currentDay()): string {
  if (!day) return "";
  const n = daysBetween(today, day);
  if (n === 0) return "hôm nay";
  if (n === 1) return "ngày mai";
  return n > 1 ? `${formatDayLong(day)} (còn ${n} ngày)` : `${formatDayLong(day)} (trễ ${-n} ngày)`;
}
