import { parseDay, toDay } from "../data/days";
import { inShell, phoneShell } from "../data/runMode";
import { invoke } from "../shell/bridge";
import * as desktop from "../shell/notification";
import * as phone from "./phoneNotifications";
import type { Reminder } from "./reminders";
import {
  clearPendingRemind,
  clearScheduledIds,
  loadScheduledIds,
  loadShown,
  peekPendingRemind,
  saveScheduledIds,
  saveShown,
} from "./reminderStorage";

export { loadShown, saveShown, setPendingRemind } from "./reminderStorage";

export const DEFAULT_REMIND_HOUR = 8;

/** A phone reminder whose moment today has passed is raised this long after now. */
const MISSED_DELAY_MS = 60_000;
/** Most notifications one phone delivery schedules. */
const SCHEDULE_LIMIT = 200;

const CHANNEL: phone.PhoneChannel = {
  id: "reminders",
  name: "Nhắc lịch chăm sóc",
  description: "Cho ăn, thú y, lột da, lịch riêng",
  importance: 4,
};

/** 32-bit FNV-1a over the key's UTF-16 code units, shifted into a positive 31-bit id. */
export function notificationId(key: string): number {
  let h = 2166136261;
  for (let i = 0; i < key.length; i++) h = Math.imul(h ^ key.charCodeAt(i), 16777619) >>> 0;
  return h >>> 1 || 1;
}

export function reminderTime(day: string, hour: number): Date {
  const at = parseDay(day);
  at.setHours(hour, 0, 0, 0);
  return at;
}

function permissionGranted(): Promise<boolean> {
  return phoneShell ? phone.phonePermissionGranted() : desktop.isPermissionGranted();
}

export async function requestNotificationPermission(): Promise<boolean> {
  if (!inShell) return false;
  if (await permissionGranted()) return true;
  const answer = phoneShell ? await phone.phoneRequestPermission() : await desktop.requestPermission();
  return answer === "granted";
}

let channelAttempted = false;

export async function ensureChannel(): Promise<void> {
  if (!phoneShell || channelAttempted) return;
  channelAttempted = true;
  await phone.phoneCreateChannel(CHANNEL).catch(() => undefined);
}

/** Desktop: shows today's reminders not shown yet, once the reminder hour has come. */
export async function showDueReminders(reminders: readonly Reminder[], hour: number): Promise<void> {
  // One reading of the clock: the hour and the day must belong to the same moment at midnight.
  const now = new Date();
  if (now.getHours() < hour) return;
  const today = toDay(now);
  const shown = loadShown();
  const due = reminders.filter((r) => r.day === today && !shown.has(r.key));
  for (const r of due) {
    await desktop.sendNotification({ title: r.title, body: r.body });
    // Recorded one by one, so a delivery that fails halfway never repeats what it already showed.
    shown.add(r.key);
    saveShown(shown);
  }
}

/** Phone: replaces everything scheduled by the last delivery with the current list. */
export async function scheduleReminders(reminders: readonly Reminder[], hour: number): Promise<void> {
  await ensureChannel();
  const previous = loadScheduledIds();
  if (previous.length > 0) await phone.phoneCancel(previous).catch(() => undefined);

  const now = Date.now();
  const today = toDay(new Date(now));
  const shown = loadShown();
  const ids: number[] = [];
  const requests: Promise<unknown>[] = [];
  for (const r of reminders) {
    if (ids.length >= SCHEDULE_LIMIT) break;
    let at = reminderTime(r.day, hour).getTime();
    // Imported documents keep their day texts unchecked; one that names no date cannot be
    // scheduled and must not end the whole delivery.
    if (Number.isNaN(at)) continue;
    if (at <= now) {
      if (r.day !== today || shown.has(r.key)) continue;
      at = now + MISSED_DELAY_MS;
    }
    // Every reminder of today that gets scheduled counts as raised: once its moment has passed,
    // a later delivery the same day must not raise it again as missed.
    if (r.day === today) shown.add(r.key);
    const id = notificationId(r.key);
    requests.push(
      phone.phoneSchedule({
        id,
        channelId: CHANNEL.id,
        title: r.title,
        body: r.body,
        largeBody: r.body,
        autoCancel: true,
        schedule: { at: { date: new Date(at).toISOString(), repeating: false, allowWhileIdle: true } },
      }),
    );
    ids.push(id);
  }
  saveShown(shown);
  saveScheduledIds(ids);
  // Issued back to back; waiting for them here keeps the next delivery from cancelling mid-way.
  await Promise.allSettled(requests);
}

async function cancelNow(): Promise<void> {
  if (!phoneShell) return;
  const ids = loadScheduledIds();
  if (ids.length > 0) await phone.phoneCancel(ids).catch(() => undefined);
  clearScheduledIds();
}

// Deliveries run one after another: two overlapping ones (the periodic check during a delivery
// that waits on the service) would each read the shown set before the other wrote it.
let queue: Promise<void> = Promise.resolve();

function serialised(job: () => Promise<void>): Promise<void> {
  const run = queue.then(job);
  queue = run.catch(() => undefined);
  return run;
}

export function deliverReminders(reminders: readonly Reminder[], hour: number): Promise<void> {
  return serialised(async () => {
    if (!inShell) return;
    const granted = await permissionGranted().catch(() => false);
    if (!granted) return;
    if (phoneShell) await scheduleReminders(reminders, hour);
    else await showDueReminders(reminders, hour);
  });
}

export function cancelScheduled(): Promise<void> {
  return serialised(cancelNow);
}

export async function openNotificationSettings(): Promise<void> {
  if (!inShell) return;
  if (phoneShell) await phone.phoneOpenNotificationSettings();
  else await invoke("open_notification_settings", {});
}

/** The pet whose reminder switch waited for the permission, once the permission is there. */
export async function takePendingRemind(): Promise<string | undefined> {
  const petId = peekPendingRemind();
  if (petId === undefined || !inShell) return undefined;
  if (!(await permissionGranted().catch(() => false))) return undefined;
  // Read again: another switch may have replaced the waiting pet while the service answered.
  const waiting = peekPendingRemind();
  clearPendingRemind();
  return waiting;
}
