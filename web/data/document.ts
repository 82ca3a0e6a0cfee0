// The care document: the one JSON value that holds all of the user's data, and the gate through
// which every document from outside the page (storage, an imported file, a backup) passes.
import { nowIso } from "./days";

export type IsoTimestamp = string;
export type DayString = string;
export type TimeString = string;

export type SpeciesId =
  | "snake"
  | "lizard"
  | "turtle"
  | "frog"
  | "cat"
  | "dog"
  | "bird"
  | "rabbit"
  | "hamster"
  | "fish"
  | "other";

export type EventType = "fed" | "poop" | "shed" | "weight" | "length" | "vet" | "task" | "note";

export type Sex = "male" | "female" | "unknown";

/** Care items a pet's owner can switch off. */
export type CareItem = "feed" | "vet" | "shed" | "humidity";

// Documents from outside may name species and event types the page does not know; they are kept
// as they are, so the stored text is wider than the known ids (`string & {}` keeps the hints).
type OpenText<T extends string> = T | (string & {});

export interface RecordIdentity {
  id: string;
  updatedAt: IsoTimestamp;
  deleted?: boolean;
}

export interface Pet extends RecordIdentity {
  name: string;
  species?: OpenText<SpeciesId>;
  morph?: string;
  sex?: Sex;
  birthDate?: DayString;
  acquiredDate?: DayString;
  feedIntervalDays?: number;
  prey?: string;
  notes?: string;
  avatar?: string;
  createdAt?: IsoTimestamp;
  remind?: boolean;
  careOff?: CareItem[];
  shedCycleDays?: number;
  humidityLeadDays?: number;
  humidityAfterDays?: number;
}

export interface CareEvent extends RecordIdentity {
  petId: string;
  date: DayString;
  type: OpenText<EventType>;
  time?: TimeString;
  text?: string;
  qty?: number;
  value?: number;
  taskId?: string;
  auto?: boolean;
}

export interface CareTask extends RecordIdentity {
  petId: string;
  name: string;
  everyDays?: number;
  startDate: DayString;
}

export interface WindowPos {
  x: number;
  y: number;
}

export interface LocalSettings {
  selectedPetId?: string;
  remindHour?: number;
  analyticsConsent?: boolean;
  analyticsId?: string;
  windowPos?: WindowPos;
}

export interface CareDocument {
  version: number;
  pets: Pet[];
  events: CareEvent[];
  tasks: CareTask[];
  settings: LocalSettings;
}

export const CURRENT_VERSION = 3;

/** Stand-in change instant for a record that never carried one: older than any real edit. */
export const UNKNOWN_CHANGE: IsoTimestamp = "1970-01-01T00:00:00.000Z";

export const NOT_CARE_DATA = "Không phải file dữ liệu Mossfern";
export const NEWER_FORMAT = "File được tạo bởi phiên bản Mossfern mới hơn, hãy cập nhật app";

/** A document the page cannot read; the message is shown to the user word for word. */
export class CareFormatError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "CareFormatError";
  }
}

export function emptyCareDocument(): CareDocument {
  return { version: CURRENT_VERSION, pets: [], events: [], tasks: [], settings: {} };
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The reading rule for tombstones: anything but absent, false, 0, "" or null marks a removal. */
export function isDeleted(record: { deleted?: unknown }): boolean {
  const mark = record.deleted;
  return mark !== undefined && mark !== null && mark !== false && mark !== 0 && mark !== "";
}

function formatVersion(doc: Record<string, unknown>): number {
  return typeof doc.version === "number" ? doc.version : 1;
}

/** A parsed value whose top level can be read as a care document. */
export type CareDocumentShape = Record<string, unknown> & { pets: unknown[]; events: unknown[] };

/** Raises the `CareFormatError` that the value's top level earns, if any. */
export function checkCareFormat(value: unknown): asserts value is CareDocumentShape {
  if (!isRecord(value) || !Array.isArray(value.pets) || !Array.isArray(value.events)) {
    throw new CareFormatError(NOT_CARE_DATA);
  }
  if (formatVersion(value) > CURRENT_VERSION) throw new CareFormatError(NEWER_FORMAT);
}

// The usability tests spell their keys out: they run once per record of years of log.
export function isUsablePet(item: unknown): item is Record<string, unknown> {
  return isRecord(item) && typeof item.id === "string" && typeof item.name === "string";
}

export function isUsableEvent(item: unknown): item is Record<string, unknown> {
  return (
    isRecord(item) &&
    typeof item.id === "string" &&
    typeof item.petId === "string" &&
    typeof item.date === "string" &&
    typeof item.type === "string"
  );
}

export function isUsableTask(item: unknown): item is Record<string, unknown> {
  return (
    isRecord(item) &&
    typeof item.id === "string" &&
    typeof item.petId === "string" &&
    typeof item.name === "string" &&
    typeof item.startDate === "string"
  );
}

// The fill-ins below write into the record they are given: a copy, or a record that nobody else holds.

export function completePet(pet: Record<string, unknown>, now: IsoTimestamp): Pet {
  pet.sex = pet.sex === "male" || pet.sex === "female" ? pet.sex : "unknown";
  const createdGiven = typeof pet.createdAt === "string";
  if (!createdGiven) pet.createdAt = now;
  if (typeof pet.updatedAt !== "string") {
    // "now" here would let a stale copy of the pet beat every real edit in a later merge.
    pet.updatedAt = createdGiven ? pet.createdAt : UNKNOWN_CHANGE;
  }
  return pet as unknown as Pet;
}

export function completeEvent(event: Record<string, unknown>): CareEvent {
  if (typeof event.updatedAt !== "string") event.updatedAt = `${event.date as string}T00:00:00.000Z`;
  return event as unknown as CareEvent;
}

export function completeTask(task: Record<string, unknown>): CareTask {
  const every = task.everyDays;
  if (typeof every === "number" && every > 0) task.everyDays = Math.round(every);
  else delete task.everyDays;
  if (typeof task.updatedAt !== "string") task.updatedAt = UNKNOWN_CHANGE;
  return task as unknown as CareTask;
}

export function readSettings(value: unknown): LocalSettings {
  return isRecord(value) ? ({ ...value } as LocalSettings) : {};
}

/**
 * Checks a parsed JSON value and brings it to the current format. The input is never changed;
 * records that are not usable are dropped silently, unknown fields are kept.
 */
export function normalizeCareDocument(value: unknown, now: IsoTimestamp = nowIso()): CareDocument {
  checkCareFormat(value);
  const pets: Pet[] = [];
  for (const item of value.pets) if (isUsablePet(item)) pets.push(completePet({ ...item }, now));
  const events: CareEvent[] = [];
  for (const item of value.events) if (isUsableEvent(item)) events.push(completeEvent({ ...item }));
  const tasks: CareTask[] = [];
  if (Array.isArray(value.tasks)) {
    for (const item of value.tasks) if (isUsableTask(item)) tasks.push(completeTask({ ...item }));
  }
  return { version: CURRENT_VERSION, pets, events, tasks, settings: readSettings(value.settings) };
}
