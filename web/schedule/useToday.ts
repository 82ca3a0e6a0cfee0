import { useEffect, useState } from "react";
import { currentDay } from "../data/days";

/** Milliseconds from now to the next local midnight. */
export function msToMidnight(now: Date = new Date()): number {
  const next = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1);
  return Math.max(1, next.getTime() - now.getTime());
}

/**
 * Today's local day, re-read at local midnight and whenever the window gains focus or the page's
 * visibility changes. Views key their schedule on it, so a page left open (or hidden in the tray)
 * past midnight shows the new day's schedule.
 */
export function useToday(): string {
  const [today, setToday] = useState(currentDay);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const refresh = () => {
      setToday(currentDay());
      clearTimeout(timer);
      // A timer that wakes a little early finds the same day and simply waits again.
      timer = setTimeout(refresh, msToMidnight());
    };
    refresh();
    window.addEventListener("focus", refresh);
    document.addEventListener("visibilitychange", refresh);
    return () => {
      clearTimeout(timer);
      window.removeEventListener("focus", refresh);
      document.removeEventListener("visibilitychange", refresh);
    };
  }, []);
  return today;
}
