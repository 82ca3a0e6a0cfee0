// The reminder delivery's bookkeeping in browser storage; the schedule itself is never stored.

export const SHOWN_KEY = "mossfern-shown-reminders";
export const SCHEDULED_KEY = "mossfern-scheduled-ids";
export const PENDING_KEY = "mossfern-pending-remind";

/** Most keys kept in the shown set. */
export const SHOWN_LIMIT = 400;

function storage(): Storage {
  return globalThis.localStorage;
}

function readJson(key: string): unknown {
  const text = storage().getItem(key);
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** Keys of reminders already raised, oldest first; an absent or unreadable value is an empty set. */
export function loadShown(): Set<string> {
  const value = readJson(SHOWN_KEY);
  return new Set(Array.isArray(value) ? value.filter((k): k is string => typeof k === "string") : []);
}

export function saveShown(shown: ReadonlySet<string>): void {
  storage().setItem(SHOWN_KEY, JSON.stringify([...shown].slice(-SHOWN_LIMIT)));
}

/**
 * Ids scheduled by the last phone delivery. A value that is not a list of numbers would otherwise
 * block every later delivery, so it is dropped and read as empty.
 */
export function loadScheduledIds(): number[] {
  if (storage().getItem(SCHEDULED_KEY) === null) return [];
  const value = readJson(SCHEDULED_KEY);
  if (Array.isArray(value) && value.every((id) => typeof id === "number" && Number.isFinite(id))) return value;
  storage().removeItem(SCHEDULED_KEY);
  return [];
}

export function saveScheduledIds(ids: readonly number[]): void {
  storage().setItem(SCHEDULED_KEY, JSON.stringify(ids));
}

export function clearScheduledIds(): void {
  storage().removeItem(SCHEDULED_KEY);
}

export function setPendingRemind(petId?: string): void {
  // Only a missing id clears: an imported pet's id may be the empty text.
  if (petId !== undefined) storage().setItem(PENDING_KEY, petId);
  else storage().removeItem(PENDING_KEY);
}

export function peekPendingRemind(): string | undefined {
  return storage().getItem(PENDING_KEY) ?? undefined;
}

export function clearPendingRemind(): void {
  storage().removeItem(PENDING_KEY);
}
