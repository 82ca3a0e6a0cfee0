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
  readonly events: CareEvent[] = [];

  /** Takes an event with text day and type; true for a vet visit. */
  add(e: CareEvent): boolean {
    let group = this.types.get(e.type);
    if (!group) this.types.set(e.type, (group = new TypeGroup()));
    group.add(e.date, e.taskId);
    if (e.type !== "vet") return false;
    this.vet.push(e);
    return true;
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
  /** The list's live vet visits of every pet, in list order. */
  vet: CareEvent[];
}

const cache = new WeakMap<readonly CareEvent[], Index>();
const NO_EVENTS = new PetGroup();
const NO_PET_EVENTS: readonly CareEvent[] = Object.freeze([]);

/** Groups a list one event at a time, for a caller that walks the list anyway. */
export class EventGrouping {
  private readonly byPet = new Map<string, PetGroup>();
  private readonly vet: CareEvent[] = [];
  /** With pets given: the groups of the other pets, and every pet's visits once there are such. */
  private readonly others = new Map<string, PetGroup>();
  private allVet: CareEvent[] | undefined;

  /**
   * With pet ids given, `take` tells the events of those pets from the others', so that one walk
   * groups both a list of all events and the list of those pets' events alone.
   */
  constructor(petIds?: Iterable<string>) {
    if (petIds) for (const id of petIds) this.byPet.set(id, new PetGroup());
  }

  /** Takes the list's next event. */
  add(e: CareEvent): void {
    if (typeof e.petId !== "string" || isDeleted(e)) return;
    let pet = this.byPet.get(e.petId);
    if (!pet) this.byPet.set(e.petId, (pet = new PetGroup()));
    pet.events.push(e);
    if (typeof e.date === "string" && typeof e.type === "string" && pet.add(e)) this.vet.push(e);
  }

  /**
   * Takes an event that the caller has checked (not deleted; text pet id, day and type) and tells
   * whether it belongs to one of the pets given at the start.
   */
  take(e: CareEvent): boolean {
    const pet = this.byPet.get(e.petId);
    if (pet) {
      pet.events.push(e);
      if (pet.add(e)) {
        this.vet.push(e);
        this.allVet?.push(e);
      }
      return true;
    }
    let other = this.others.get(e.petId);
    if (!other) this.others.set(e.petId, (other = new PetGroup()));
    other.events.push(e);
    if (other.add(e)) (this.allVet ??= this.vet.slice()).push(e);
    return false;
  }

  /**
   * Files the grouping as that of the list of the events added (or taken for the pets given), in
   * its order, and with `all` as that of the list of every event taken, tombstones allowed.
   */
  finish(events: readonly CareEvent[], all?: readonly CareEvent[]): void {
    cache.set(events, { length: events.length, byPet: this.byPet, vet: this.vet });
    fileEachPet(this.byPet);
    if (!all) return;
    const byPet = this.others.size === 0 ? this.byPet : new Map([...this.byPet, ...this.others]);
    cache.set(all, { length: all.length, byPet, vet: this.allVet ?? this.vet });
    fileEachPet(this.others);
  }
}

/** A pet's own list, as `eventsOfPet` hands it out, is grouped already: by its pet's group. */
function fileEachPet(byPet: Map<string, PetGroup>): void {
  for (const [id, pet] of byPet) {
    cache.set(pet.events, { length: pet.events.length, byPet: new Map([[id, pet]]), vet: pet.vet });
  }
}

function indexOf(events: readonly CareEvent[]): Index {
  const index = cache.get(events);
  // The length check catches a list that someone appended to after it was grouped.
  if (index && index.length === events.length) return index;
  const grouping = new EventGrouping();
  // An indexed loop: a list of years of log is walked once, mostly before the code is warm.
  for (let i = 0; i < events.length; i++) grouping.add(events[i]);
  grouping.finish(events);
  return cache.get(events)!;
}

/** The grouped live events of one pet, built once per events list. */
export function petEvents(events: readonly CareEvent[], petId: string): PetEvents {
  return indexOf(events).byPet.get(petId) ?? NO_EVENTS;
}

/** The pet's events not marked deleted, in list order; shared, never mutate. */
export function eventsOfPet(events: readonly CareEvent[], petId: string): readonly CareEvent[] {
  return indexOf(events).byPet.get(petId)?.events ?? NO_PET_EVENTS;
}

/** The list's live vet visits, of every pet, in list order; shared, never mutate. */
export function vetEvents(events: readonly CareEvent[]): readonly CareEvent[] {
  return indexOf(events).vet;
}

/** Distinct days of one pet's live events of a type (and task), ascending; shared, never mutate. */
export function indexedDays(events: readonly CareEvent[], petId: string, type: string, taskId?: string): readonly string[] {
  return petEvents(events, petId).days(type, taskId);
}
