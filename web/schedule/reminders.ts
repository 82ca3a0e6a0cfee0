import { addDays, formatDayShort } from "../data/days";
import { isDeleted, type CareDocument } from "../data/document";
import { feedingSchedule, sheddingSchedule, taskDueDay } from "./cycles";
import { petEvents } from "./eventIndex";
import { careOn, careProfile } from "./profiles";
import { wholeInterval } from "./readNumbers";

export type ReminderKind = "feed" | "feed_late" | "vet" | "humidity" | "shed" | "task" | "task_late";

export interface Reminder {
  key: string;
  petId: string;
  day: string;
  kind: ReminderKind;
  title: string;
  body: string;
}

/** Late reminders follow a missed meal or task for this many days. */
const LATE_DAYS = 7;

const SHED_DONE_BODY = "Khi bé lột xong, hãy ghi Lột da để dừng nhắc và tính kỳ sau.";

export function buildReminders(doc: CareDocument, today: string, windowDays: number): Reminder[] {
  const end = addDays(today, windowDays);
  const inWindow = (day: string) => day >= today && day < end;
  const out: Reminder[] = [];
  const push = (r: Reminder) => {
    if (inWindow(r.day)) out.push(r);
  };
  const events = doc.events;
  const tasks = Array.isArray(doc.tasks) ? doc.tasks : [];

  for (const pet of doc.pets) {
    if (isDeleted(pet) || pet.remind !== true) continue;
    const name = pet.name;
    const petId = pet.id;

    if (careOn(pet, "feed")) {
      const next = feedingSchedule(pet, events).next;
      if (next !== undefined) {
        const prey = typeof pet.prey === "string" && pet.prey !== "" ? pet.prey : undefined;
        push({
          key: `feed:${petId}:${next}`,
          petId,
          day: next,
          kind: "feed",
          title: `Đến ngày cho ${name} ăn`,
          body: prey !== undefined ? `Thức ăn: ${prey}` : "Nhớ ghi lại bữa ăn trong Mossfern nhé.",
        });
        for (let n = 1; n <= LATE_DAYS; n++) {
          const day = addDays(next, n);
          push({
            key: `feedlate:${petId}:${day}`,
            petId,
            day,
            kind: "feed_late",
            title: `${name} đã trễ bữa ${n} ngày`,
            body: "Nếu đã cho ăn, hãy ghi lại để Mossfern tính lịch mới.",
          });
        }
      }
    }

    if (careOn(pet, "vet")) {
      for (const e of petEvents(events, petId).vet) {
        const note = typeof e.text === "string" && e.text !== "" ? e.text : undefined;
        push({
          key: `vet:${e.id}`,
          petId,
          day: e.date,
          kind: "vet",
          title: `Hôm nay ${name} có lịch thú y`,
          body: note ?? "Đừng quên lịch khám nhé.",
        });
      }
    }

    const shedding = sheddingSchedule(pet, events);
    const { humidityFrom: from, humidityTo: to, nextShed } = shedding;
    if (careOn(pet, "humidity") && from !== undefined && to !== undefined && nextShed !== undefined) {
      const tip = careProfile(pet.species).humidity?.tip ?? "";
      // Only the days that can land in the window are visited, however wide the stored window is.
      for (let day = from < today ? today : from; day <= to && day < end; day = addDays(day, 1)) {
        const first = day === from;
        push({
          key: `humid:${petId}:${day}`,
          petId,
          day,
          kind: "humidity",
          title: first
            ? `${name} sắp lột da: bắt đầu tăng độ ẩm lồng`
            : day === nextShed
              ? `${name} có thể lột da hôm nay: giữ độ ẩm cao`
              : `Giữ độ ẩm cao cho ${name}`,
          body: first ? `Dự kiến lột khoảng ${formatDayShort(nextShed)}. ${tip}` : SHED_DONE_BODY,
        });
      }
    } else if (careOn(pet, "shed") && nextShed !== undefined) {
      push({
        key: `shed:${petId}:${nextShed}`,
        petId,
        day: nextShed,
        kind: "shed",
        title: `${name} có thể lột da quanh hôm nay`,
        body: "Khi bé lột xong, hãy ghi lại để Mossfern tính chu kỳ chính xác hơn.",
      });
    }

    for (const task of tasks) {
      if (task.petId !== petId || isDeleted(task)) continue;
      const due = taskDueDay(task, events);
      if (due === undefined) continue;
      const every = wholeInterval(task.everyDays);
      push({
        key: `task:${task.id}:${due}`,
        petId,
        day: due,
        kind: "task",
        title: `${name}: ${task.name}`,
        body: every !== undefined ? `Lịch mỗi ${every} ngày.` : "Lịch đã hẹn hôm nay.",
      });
      for (let n = 1; n <= LATE_DAYS; n++) {
        const day = addDays(due, n);
        push({
          key: `tasklate:${task.id}:${day}`,
          petId,
          day,
          kind: "task_late",
          title: `${name}: ${task.name} (trễ ${n} ngày)`,
          body: "Bấm Xong trong Mossfern khi đã làm.",
        });
      }
    }
  }

  return out.sort((a, b) => order.compare(a.day, b.day) || order.compare(a.key, b.key));
}

// Locale-aware; for day texts and for keys made of the generated lower-case ids it agrees with
// the plain character order.
const order = new Intl.Collator();
