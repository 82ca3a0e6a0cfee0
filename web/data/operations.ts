// The document changes behind the document hook, as pure functions: each returns a new document,
// shares the records it does not touch, and never changes its input.
import type { CareDocument, CareEvent, CareTask, DayString, IsoTimestamp, LocalSettings, Pet } from "./document";
import { isDeleted } from "./document";
import { newId } from "./ids";

/** What a view hands over to log an event; the hook adds the identity and the day. */
export type EventEntry = Omit<CareEvent, "id" | "petId" | "date" | "updatedAt">;

export interface DatedEntry {
  date: DayString;
  e: EventEntry;
}

/** A record as a form hands it over: the hook sets its change instant. */
export type PetInput = Omit<Pet, "updatedAt"> & { updatedAt?: IsoTimestamp };
export type TaskInput = Omit<CareTask, "updatedAt"> & { updatedAt?: IsoTimestamp };

/** Settings with the given keys set; a key given without a value is removed. */
export function withSettings(doc: CareDocument, patch: Partial<LocalSettings>): CareDocument {
  const settings: Record<string, unknown> = { ...doc.settings, ...patch };
  for (const [key, value] of Object.entries(patch)) if (value === undefined) delete settings[key];
  return { ...doc, settings: settings as LocalSettings };
}

export function makeEvent(petId: string, date: DayString, entry: EventEntry, at: IsoTimestamp): CareEvent {
  return { ...entry, id: newId(), petId, date, updatedAt: at };
}

export function appendEvents(doc: CareDocument, events: CareEvent[]): CareDocument {
  return { ...doc, events: [...doc.events, ...events] };
}

export function markDeleted<T extends { deleted?: boolean; updatedAt: IsoTimestamp }>(record: T, at: IsoTimestamp): T {
  return { ...record, deleted: true, updatedAt: at };
}

function replaceOrAppend<T extends { id: string }>(list: T[], record: T): T[] {
  const at = list.findIndex((item) => item.id === record.id);
  if (at < 0) return [...list, record];
  const next = list.slice();
  next[at] = record;
  return next;
}

export function removeEvent(doc: CareDocument, id: string, at: IsoTimestamp): CareDocument {
  return { ...doc, events: doc.events.map((e) => (e.id === id ? markDeleted(e, at) : e)) };
}

export interface Measurements {
  weight?: number;
  length?: number;
}

/** A stored pet with its new weight and length events (weight first), made at one instant. */
export function measurementEvents(petId: string, m: Measurements, day: DayString, time: string, at: IsoTimestamp): CareEvent[] {
  const events: CareEvent[] = [];
  for (const type of ["weight", "length"] as const) {
    const value = m[type];
    if (typeof value === "number" && value !== 0) {
      events.push({ petId, date: day, time, updatedAt: at, id: newId(), type, value });
    }
  }
  return events;
}

export function storePet(doc: CareDocument, pet: Pet, events: CareEvent[]): CareDocument {
  const next = { ...doc, pets: replaceOrAppend(doc.pets, pet), events: [...doc.events, ...events] };
  return withSettings(next, { selectedPetId: pet.id });
}

/** Removes the pet and its live events; its tasks stay (the live view hides them). */
export function removePet(doc: CareDocument, id: string, at: IsoTimestamp): CareDocument {
  const pets = doc.pets.map((p) => (p.id === id ? markDeleted(p, at) : p));
  const events = doc.events.map((e) => (e.petId === id && !isDeleted(e) ? markDeleted(e, at) : e));
  const nextShown = pets.find((p) => p.id !== id && !isDeleted(p));
  return withSettings({ ...doc, pets, events }, { selectedPetId: nextShown?.id });
}

export function patchPet(doc: CareDocument, id: string, patch: Partial<Pet>, at: IsoTimestamp): CareDocument {
  const pets = doc.pets.map((p) => {
    if (p.id !== id) return p;
    const next: Record<string, unknown> = { ...p, ...patch, updatedAt: at };
    for (const [key, value] of Object.entries(patch)) if (value === undefined && key !== "updatedAt") delete next[key];
    return next as unknown as Pet;
  });
  return { ...doc, pets };
}

export function storeTask(doc: CareDocument, task: CareTask): CareDocument {
  return { ...doc, tasks: replaceOrAppend(doc.tasks, task) };
}

export function removeTask(doc: CareDocument, id: string, at: IsoTimestamp): CareDocument {
  return { ...doc, tasks: doc.tasks.map((t) => (t.id === id ? markDeleted(t, at) : t)) };
}

/** The event that records a task as done on a day. */
export function taskDoneEvent(task: CareTask, day: DayString, time: string, at: IsoTimestamp): CareEvent {
  return { id: newId(), petId: task.petId, date: day, time, type: "task", taskId: task.id, text: task.name, updatedAt: at };
}

/** The incoming records in place of the current ones; this device's settings stay. */
export function replaceRecords(doc: CareDocument, incoming: CareDocument): CareDocument {
  return { version: 3, pets: incoming.pets, events: incoming.events, tasks: incoming.tasks ?? [], settings: doc.settings };
}
