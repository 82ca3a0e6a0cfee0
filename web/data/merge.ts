// Record-by-record merging of two copies of the care document, tombstone pruning, and the live
// view that every screen works on. Pure: inputs are never changed.
import { isDeleted, type CareDocument, type IsoTimestamp, type RecordIdentity } from "./document";

const MS_PER_DAY = 86_400_000;

/**
 * True when both records hold the same keys in the same order with the same plain values, so
 * their JSON texts are equal without building them (the common case: a re-imported own export).
 */
function sameFlatFields(a: object, b: object): boolean {
  const aKeys = Object.keys(a);
  const bKeys = Object.keys(b);
  if (aKeys.length !== bKeys.length) return false;
  const aValues = a as Record<string, unknown>;
  const bValues = b as Record<string, unknown>;
  for (let i = 0; i < aKeys.length; i++) {
    const key = aKeys[i];
    if (key !== bKeys[i]) return false;
    const value = aValues[key];
    if (value !== bValues[key] || (typeof value === "object" && value !== null)) return false;
  }
  return true;
}

/** Of two records with one id, the one that survives (`kept` wins a full tie). */
export function pickNewer<T extends RecordIdentity>(kept: T, challenger: T): T {
  if (kept.updatedAt !== challenger.updatedAt) return kept.updatedAt > challenger.updatedAt ? kept : challenger;
  const keptDeleted = isDeleted(kept);
  if (keptDeleted !== isDeleted(challenger)) return keptDeleted ? kept : challenger;
  if (kept === challenger || sameFlatFields(kept, challenger)) return kept;
  return JSON.stringify(kept) >= JSON.stringify(challenger) ? kept : challenger;
}

/** One record per id, in the order ids were first met: current list first, then incoming. */
export function mergeById<T extends RecordIdentity>(current: readonly T[], incoming: readonly T[]): T[] {
  const held = new Map<string, T>();
  for (const list of [current, incoming]) {
    for (const record of list) {
      const before = held.get(record.id);
      held.set(record.id, before === undefined ? record : pickNewer(before, record));
    }
  }
  return Array.from(held.values());
}

/** The merged document; the current device's settings stay, the incoming ones play no part. */
export function mergeCareDocuments(current: CareDocument, incoming: CareDocument): CareDocument {
  return {
    version: 3,
    pets: mergeById(current.pets, incoming.pets),
    events: mergeById(current.events, incoming.events),
    tasks: mergeById(current.tasks ?? [], incoming.tasks ?? []),
    settings: current.settings,
  };
}

/** How long a removal is remembered, so that it can still reach other copies in a merge. */
export const TOMBSTONE_DAYS = 365;

/** The oldest change instant that keeps a tombstone, `days` days before `now` (ms since 1970). */
export function tombstoneCutOff(now: number, days = TOMBSTONE_DAYS): IsoTimestamp {
  return new Date(now - days * MS_PER_DAY).toISOString();
}

/** Drops tombstones whose last change lies more than `days` days before `now` (ms since 1970). */
export function pruneTombstones(doc: CareDocument, now: number = Date.now(), days = TOMBSTONE_DAYS): CareDocument {
  const cutOff = tombstoneCutOff(now, days);
  const keep = (record: RecordIdentity) => !isDeleted(record) || record.updatedAt >= cutOff;
  return {
    ...doc,
    pets: doc.pets.filter(keep),
    events: doc.events.filter(keep),
    tasks: (doc.tasks ?? []).filter(keep),
  };
}

/** What the views see: live pets, and only the live events and tasks of live pets. */
export function liveView(doc: CareDocument): CareDocument {
  const pets = doc.pets.filter((pet) => !isDeleted(pet));
  const livePetIds = new Set(pets.map((pet) => pet.id));
  const belongsToLivePet = (record: RecordIdentity & { petId: string }) =>
    !isDeleted(record) && livePetIds.has(record.petId);
  return {
    ...doc,
    pets,
    events: doc.events.filter(belongsToLivePet),
    tasks: (doc.tasks ?? []).filter(belongsToLivePet),
  };
}

/** How many more live pets and live events `after` has than `before`. */
export function countAdded(before: CareDocument, after: CareDocument): { pets: number; events: number } {
  const a = liveView(before);
  const b = liveView(after);
  return { pets: b.pets.length - a.pets.length, events: b.events.length - a.events.length };
}
