import { isDeleted, type CareEvent } from "../data/document";

// Every schedule function needs the same few questions answered about one pet's events (its days
// of a type, the days a task was done, whether a day already has an entry). Answering them by
// scanning the whole event list made one recomputation cost millions of visits, so the list is
// grouped once and the grouping is kept for as long as the list itself lives. Documents are never
// changed in place: a change brings a new events list and so a fresh grouping.

export interface PetEvents {
  /** Distinct days of the pet's events of a type (and task), ascending; shared, never mutate. */
  days(type: string, taskId?: string): readonly string[];
  /** Live vet events in list order. */
  readonly vet: readonly CareEvent[];
  /** Whether an entry of this type is logged on the day; "" stands for entries without a task. */
  has(day: string, type: string, taskId?: string): boolean;
}

/** Days collected in list order, sorted and made distinct only when first asked for. */
class DayList {
  private ready = false;

  constructor(private raw: string[] = []) {}

  add(day: string) {
    this.raw.push(day);
  }

  /** The days collected so far, in list order (while the grouping is being built). */
  collected(): string[] {
    return this.raw.slice();
  }

  get(): readonly string[] {
    if (!this.ready) {
      const days = this.raw.sort();
      let n = 0;
      for (let i = 0; i < days.length; i++) if (i === 0 || days[i] !== days[n - 1]) days[n++] = days[i];
      days.length = n;
      this.ready = true;
    }
    return this.raw;
  }

  has(day: string): boolean {
    const days = this.get();
    let lo = 0;
    let hi = days.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (days[mid] < day) lo = mid + 1;
      else hi = mid;
    }
    return lo < days.length && days[lo] === day;
  }
}

class TypeGroup {
  readonly all = new DayList();
  /**
   * Days of the entries whose task id is empty (none, or the empty text): the ones a prediction
   * without a task stands for. Kept apart only once some entry names a task.
   */
  private empty: DayList | undefined;
  /** Days by the exact task id the entries carry, the empty text included. */
  private tasks: Map<string, DayList> | undefined;

  add(day: string, taskId: unknown) {
    const id = typeof taskId === "string" ? taskId : undefined;
    if (id !== undefined && id !== "" && !this.empty) this.empty = new DayList(this.all.collected());
    this.all.add(day);
    if (id === undefined || id === "") this.empty?.add(day);
    if (id === undefined) return;
    if (!this.tasks) this.tasks = new Map();
    let list = this.tasks.get(id);
    if (!list) this.tasks.set(id, (list = new DayList()));
    list.add(day);
  }

  /** Every entry without a task id given, else the entries that carry exactly that id. */
  byTask(taskId: string | undefined): DayList | undefined {
    return taskId === undefined ? this.all : this.tasks?.get(taskId);
  }

  /** Entries whose task id, read as empty when absent, equals the one given. */
  byLoggedTask(taskId: string): DayList | undefined {
    return taskId === "" ? (this.empty ?? this.all) : this.tasks?.get(taskId);
  }
}

const NO_DAYS: readonly string[] = Object.freeze([]);

class PetGroup implements PetEvents {
  readonly types = new Map<string, TypeGroup>();
  readonly vet: CareEvent[] = [];

  add(e: CareEvent) {
    let group = this.types.get(e.type);
    if (!group) this.types.set(e.type, (group = new TypeGroup()));
    group.add(e.date, e.taskId);
    if (e.type === "vet") this.vet.push(e);
  }

  days(type: string, taskId?: string): readonly string[] {
    return this.types.get(type)?.byTask(taskId)?.get() ?? NO_DAYS;
  }

  has(day: string, type: string, taskId = ""): boolean {
    return this.types.get(type)?.byLoggedTask(taskId)?.has(day) ?? false;
  }
}

interface Index {
  length: number;
  byPet: Map<string, PetGroup>;
}

const cache = new WeakMap<readonly CareEvent[], Index>();
const NO_EVENTS = new PetGroup();

function buildIndex(events: readonly CareEvent[]): Index {
  const byPet = new Map<string, PetGroup>();
  for (const e of events) {
    if (typeof e.petId !== "string" || typeof e.date !== "string" || typeof e.type !== "string" || isDeleted(e)) continue;
    let pet = byPet.get(e.petId);
    if (!pet) byPet.set(e.petId, (pet = new PetGroup()));
    pet.add(e);
  }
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

/** Distinct days of one pet's live events of a type (and task), ascending; shared, never mutate. */
export function indexedDays(events: readonly CareEvent[], petId: string, type: string, taskId?: string): readonly string[] {
  return petEvents(events, petId).days(type, taskId);
}
