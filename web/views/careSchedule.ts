// What the care panel shows for one pet, derived from the live events and tasks and today.
import { addDays } from "../data/days";
import type { CareEvent, CareItem, CareTask, Pet } from "../data/document";
import { careOn, careProfile, feedingSchedule, mealGap, predictEvents, sheddingSchedule, taskDueDay } from "../schedule";
import type { CareProfile, FeedingCycle, MealGap, PredictedEvent, SheddingCycle } from "../schedule";

export interface PetTask {
  task: CareTask;
  due: string | undefined;
  canDone: boolean;
}

export interface CareSchedule {
  profile: CareProfile;
  feeding: FeedingCycle;
  gap: MealGap | undefined;
  shedding: SheddingCycle;
  nextVisit: string | undefined;
  tasks: PetTask[];
  todayItems: PredictedEvent[];
  available: CareItem[];
}

/**
 * "Done today" is offered only where it moves the task on: due no later than tomorrow, today not
 * before the start day (a completion dated before the start day does not count), and not done
 * today already (a second completion today would leave the due day where it is).
 */
export function canMarkDone(task: CareTask, due: string | undefined, today: string, doneToday: boolean): boolean {
  return due !== undefined && due <= addDays(today, 1) && today >= task.startDate && !doneToday;
}

/** The care items a pet's species offers, in the panel's order. */
export function availableItems(profile: CareProfile): CareItem[] {
  const items: CareItem[] = ["feed", "vet"];
  if (profile.shedCycleDays) items.push("shed");
  if (profile.humidity) items.push("humidity");
  return items;
}

export function itemsOff(pet: Pet, available: readonly CareItem[]): CareItem[] {
  return available.filter((item) => !careOn(pet, item));
}

/** Events and tasks are the live view's, so nothing here is marked deleted. */
export function careSchedule(pet: Pet, events: readonly CareEvent[], tasks: readonly CareTask[], today: string): CareSchedule {
  const profile = careProfile(pet.species);
  let nextVisit: string | undefined;
  for (const e of events) {
    if (e.petId === pet.id && e.type === "vet" && e.date >= today && (nextVisit === undefined || e.date < nextVisit)) nextVisit = e.date;
  }
  const petTasks = tasks
    .filter((task) => task.petId === pet.id)
    .map((task) => {
      const due = taskDueDay(task, events);
      const doneToday = events.some(
        (e) => e.petId === task.petId && e.type === "task" && e.taskId === task.id && e.date === today,
      );
      return { task, due, canDone: canMarkDone(task, due, today, doneToday) };
    });
  return {
    profile,
    feeding: feedingSchedule(pet, events),
    gap: mealGap(pet, events, today),
    shedding: sheddingSchedule(pet, events),
    nextVisit,
    tasks: petTasks,
    todayItems: predictEvents(pet, events, tasks, today, today),
    available: availableItems(profile),
  };
}
