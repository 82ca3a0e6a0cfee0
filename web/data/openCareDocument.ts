// The stored document at start, read in one walk over its records: each record is checked and
// completed as normalisation does, its fields are checked for nesting the page could not write
// back, old tombstones are left out as pruning does, the live view is gathered as `liveView`
// does, and the schedule's grouping of the events is built on the way.
// With years of log, separate passes (and a copy of every record) cost the start several walks
// over tens of thousands of events and the garbage they leave.
import { EventGrouping } from "../schedule/eventIndex";
import {
  checkCareFormat,
  completeEvent,
  completePet,
  completeTask,
  CareFormatError,
  CURRENT_VERSION,
  isDeleted,
  isUsableEvent,
  isUsablePet,
  isUsableTask,
  readSettings,
  type CareDocument,
  type CareEvent,
  type CareTask,
  type Pet,
} from "./document";
import { tombstoneCutOff } from "./merge";
import { MAX_NESTING, nestsDeeperThan, TOO_DEEP } from "./nesting";

export interface OpenedDocument {
  /** The normalised document without old tombstones: what the page holds and saves. */
  raw: CareDocument;
  /** Its live view. */
  live: CareDocument;
}

/** A record lies three levels deep: in the document, in its list. */
const RECORD_DEPTH = 3;

/** Raises TOO_DEEP when a field of the record nests past what the document may hold. */
function checkFieldNesting(record: Record<string, unknown>): void {
  for (const key in record) {
    const value = record[key];
    if (typeof value === "object" && value !== null && nestsDeeperThan(value, MAX_NESTING - RECORD_DEPTH)) {
      throw new CareFormatError(TOO_DEEP);
    }
  }
}

/**
 * Takes over a freshly parsed value: its records become the document's own, completed in place,
 * so the caller keeps no other use of the value. Raises `CareFormatError` as
 * `normalizeCareDocument` does, and with TOO_DEEP as `refuseDeepNesting` does for what it keeps;
 * `now` is the instant in ms since 1970.
 */
export function openCareDocument(value: unknown, now: number = Date.now()): OpenedDocument {
  checkCareFormat(value);
  const nowText = new Date(now).toISOString();
  const cutOff = tombstoneCutOff(now);

  // Indexed loops: this walk runs once per start, mostly before the code is warm, where a for-of
  // loop over tens of thousands of records costs twice as much.
  const pets: Pet[] = [];
  const livePets: Pet[] = [];
  const livePetIds = new Set<string>();
  for (let i = 0; i < value.pets.length; i++) {
    const item = value.pets[i];
    if (!isUsablePet(item)) continue;
    const pet = completePet(item, nowText);
    if (!isDeleted(pet)) {
      livePets.push(pet);
      livePetIds.add(pet.id);
    } else if (!(pet.updatedAt >= cutOff)) continue;
    checkFieldNesting(item);
    pets.push(pet);
  }

  // Taking an event into the grouping also tells whether its pet is live: one look-up of the pet
  // id per event. The grouping serves both lists: the views ask the live one, the reminders the
  // whole document's.
  const grouping = new EventGrouping(livePetIds);
  const events: CareEvent[] = [];
  const liveEvents: CareEvent[] = [];
  const eventItems = value.events;
  for (let i = 0; i < eventItems.length; i++) {
    const item = eventItems[i];
    if (!isUsableEvent(item)) continue;
    const event = completeEvent(item);
    if (!isDeleted(event)) {
      if (grouping.take(event)) liveEvents.push(event);
    } else if (!(event.updatedAt >= cutOff)) continue;
    checkFieldNesting(item);
    events.push(event);
  }
  grouping.finish(liveEvents, events);

  const tasks: CareTask[] = [];
  const liveTasks: CareTask[] = [];
  const taskItems: unknown[] = Array.isArray(value.tasks) ? value.tasks : [];
  for (let i = 0; i < taskItems.length; i++) {
    const item = taskItems[i];
    if (!isUsableTask(item)) continue;
    const task = completeTask(item);
    if (!isDeleted(task)) {
      if (livePetIds.has(task.petId)) liveTasks.push(task);
    } else if (!(task.updatedAt >= cutOff)) continue;
    checkFieldNesting(item);
    tasks.push(task);
  }

  const settings = readSettings(value.settings);
  if (nestsDeeperThan(settings, MAX_NESTING - 1)) throw new CareFormatError(TOO_DEEP);
  const raw: CareDocument = { version: CURRENT_VERSION, pets, events, tasks, settings };
  return { raw, live: { ...raw, pets: livePets, events: liveEvents, tasks: liveTasks } };
}
