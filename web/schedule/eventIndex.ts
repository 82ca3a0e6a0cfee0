import { isDeleted, type CareEvent } from "../data/document";

// Every schedule function needs the same few questions answered about one pet's events (its days
// of a type, the days a task was done, whether a day already has an entry). Answering them by
// scanning the whole event list made one recomputation cost millions of visits, so the list is
// grouped once and the grouping is kept for as long as the list itself lives. Documents are never
// changed in place: a change brings a new events list and so a fresh grouping.

export interface PetEvents {
  /** Distinct days by event type, ascending. */
  readonly days: ReadonlyMap<string, readonly string[]>;
  /** Distinct days by event type and task id, ascending. */
  readonly taskDays: ReadonlyMap<string, readonly string[]>;
  /** Live vet events in list order. */
  readonly vet: readonly CareEvent[];
  /** Whether an entry of this type (and task) is already logged on the day. */
  has(day: string, type: string, taskId?: string): boolean;
}

const SEP = "\u0000";
const typeTaskKey = (type: string, taskId: string) => type + SEP + taskId;
const loggedKey = (day: string, type: string, taskId: string) => day + SEP + type + SEP + taskId;

interface Builder {
  days: Map<string, Set<string>>;
  taskDays: Map<string, Set<string>>;
  vet: CareEvent[];
  logged: Set<string>;
}

const NO_EVENTS: PetEvents = build({ days: new Map(), taskDays: new Map(), vet: [], logged: new Set() });

function sortedDays(groups: Map<string, Set<string>>): Map<string, readonly string[]> {
  const out = new Map<string, readonly string[]>();
  for (const [k, set] of groups) out.set(k, [...set].sort());
  return out;
}

function build(b: Builder): PetEvents {
  const logged = b.logged;
  return {
    days: sortedDays(b.days),
    taskDays: sortedDays(b.taskDays),
    vet: b.vet,
    has: (day, type, taskId = "") => logged.has(loggedKey(day, type, taskId)),
  };
}

function addTo(groups: Map<string, Set<string>>, key: string, day: string) {
  let set = groups.get(key);
  if (!set) groups.set(key, (set = new Set()));
  set.add(day);
}

interface Index {
  length: number;
  byPet: Map<string, PetEvents>;
}

const cache = new WeakMap<readonly CareEvent[], Index>();

function buildIndex(events: readonly CareEvent[]): Index {
  const builders = new Map<string, Builder>();
  for (const e of events) {
    if (isDeleted(e) || typeof e.petId !== "string" || typeof e.date !== "string" || typeof e.type !== "string") continue;
    let b = builders.get(e.petId);
    if (!b) builders.set(e.petId, (b = { days: new Map(), taskDays: new Map(), vet: [], logged: new Set() }));
    const taskId = typeof e.taskId === "string" ? e.taskId : "";
    addTo(b.days, e.type, e.date);
    if (typeof e.taskId === "string") addTo(b.taskDays, typeTaskKey(e.type, e.taskId), e.date);
    if (e.type === "vet") b.vet.push(e);
    b.logged.add(loggedKey(e.date, e.type, taskId));
  }
  const byPet = new Map<string, PetEvents>();
  for (const [petId, b] of builders) byPet.set(petId, build(b));
  return { length: events.length, byPet };
}

/** The grouped live events of one pet, built once per events list. */
export function petEvents(events: readonly CareEvent[], petId: string): PetEvents {
  let index = cache.get(events);
  // The length check catches a list that someone appended to after it was grouped.
  if (!index || index.length !== events.length) {
    index = buildIndex(events);
    cache.set(events, index);
  }
  return index.byPet.get(petId) ?? NO_EVENTS;
}

const NO_DAYS: readonly string[] = Object.freeze([]);

/** Distinct days of one pet's live events of a type (and task), ascending; shared, never mutate. */
export function indexedDays(events: readonly CareEvent[], petId: string, type: string, taskId?: string): readonly string[] {
  const p = petEvents(events, petId);
  return (taskId === undefined ? p.days.get(type) : p.taskDays.get(typeTaskKey(type, taskId))) ?? NO_DAYS;
}
