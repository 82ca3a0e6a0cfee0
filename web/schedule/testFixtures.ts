// Small record builders shared by the schedule's tests.
import type { CareDocument, CareEvent, CareTask, Pet } from "../data/document";

const STAMP = "2024-01-01T00:00:00.000Z";

export function pet(fields: Record<string, unknown> = {}): Pet {
  return { id: "p1", name: "Mochi", species: "snake", sex: "unknown", createdAt: STAMP, updatedAt: STAMP, ...fields } as Pet;
}

let serial = 0;

export function event(type: string, date: string, fields: Record<string, unknown> = {}): CareEvent {
  serial += 1;
  return { id: `e${serial}`, petId: "p1", date, type, updatedAt: STAMP, ...fields } as CareEvent;
}

/** One event of the type on each day. */
export function events(type: string, days: readonly string[], fields: Record<string, unknown> = {}): CareEvent[] {
  return days.map((d) => event(type, d, fields));
}

export function task(fields: Record<string, unknown> = {}): CareTask {
  return { id: "t1", petId: "p1", name: "Thay nước", startDate: "2024-03-01", updatedAt: STAMP, ...fields } as CareTask;
}

export function doc(fields: Partial<CareDocument> = {}): CareDocument {
  return { version: 3, pets: [], events: [], tasks: [], settings: {}, ...fields } as CareDocument;
}

/** "2024-03-dd" for a day of March 2024. */
export const mar = (d: number) => `2024-03-${String(d).padStart(2, "0")}`;
