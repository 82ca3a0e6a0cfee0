import { useEffect, useMemo, useRef } from "react";
import { currentDay } from "../data/days";
import { isDeleted, type CareDocument } from "../data/document";
import { isMobile } from "../data/runMode";
import { cancelScheduled, DEFAULT_REMIND_HOUR, deliverReminders, takePendingRemind } from "./delivery";
import { buildReminders, type Reminder } from "./reminders";
import { useToday } from "./useToday";

/** Both builds of the list look this many days ahead. */
export const REMINDER_WINDOW_DAYS = 30;
/** From the last change of the list or the hour to the delivery. */
export const DELIVERY_DELAY_MS = 1_200;
/** Period of the desktop's repeated check. */
export const DESKTOP_CHECK_MS = 600_000;

const ignore = () => undefined;

/**
 * The document's reminder hour, one of the whole hours 6 to 22 that the settings offer. Anything
 * else (an imported 25, a text, a fraction) reads as the default, as the settings then show it:
 * taken as it stands, an hour past 23 would silence every reminder.
 */
export function remindHourOf(doc: CareDocument): number {
  const hour: unknown = doc.settings?.remindHour;
  return typeof hour === "number" && Number.isInteger(hour) && hour >= 6 && hour <= 22 ? hour : DEFAULT_REMIND_HOUR;
}

export function useReminders(
  raw: CareDocument,
  ready: boolean,
  onPending?: (petId: string) => void,
): Reminder[] {
  const hour = remindHourOf(raw);
  const someOn = raw.pets.some((p) => !isDeleted(p) && p.remind === true);
  const today = useToday();

  // The day is read when the list is built; the day tick only makes sure it is built again
  // after midnight when nothing else changed.
  const list = useMemo(
    () => (ready && someOn ? buildReminders(raw, currentDay(), REMINDER_WINDOW_DAYS) : []),
    [raw, ready, someOn, today],
  );

  useEffect(() => {
    if (!ready) return;
    const timer = setTimeout(() => {
      (list.length > 0 ? deliverReminders(list, hour) : cancelScheduled()).catch(ignore);
    }, DELIVERY_DELAY_MS);
    return () => clearTimeout(timer);
  }, [list, hour, ready]);

  useEffect(() => {
    if (!ready || !someOn || isMobile) return;
    const timer = setInterval(() => {
      try {
        deliverReminders(buildReminders(raw, currentDay(), REMINDER_WINDOW_DAYS), hour).catch(ignore);
      } catch {
        // a failed build waits for the next check like a failed delivery
      }
    }, DESKTOP_CHECK_MS);
    return () => clearInterval(timer);
  }, [raw, hour, ready, someOn]);

  const pendingRef = useRef(onPending);
  pendingRef.current = onPending;
  const hasPending = onPending !== undefined;
  useEffect(() => {
    if (!ready || !hasPending) return;
    // Overlapping checks are safe: the waiting pet is read again once the service has answered,
    // so only one of them hands it over.
    const check = () => {
      if (document.visibilityState === "hidden") return;
      takePendingRemind()
        .then((petId) => {
          if (petId !== undefined) pendingRef.current?.(petId);
        })
        .catch(ignore);
    };
    check();
    window.addEventListener("focus", check);
    document.addEventListener("visibilitychange", check);
    return () => {
      window.removeEventListener("focus", check);
      document.removeEventListener("visibilitychange", check);
    };
  }, [ready, hasPending]);

  return list;
}
