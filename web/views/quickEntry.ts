// Turns what the day panel's quick form holds into the entry it logs. Pure: no view code.
import type { EventEntry } from "../data/operations";
import type { TimeString } from "../data/document";
import { parseMeasure } from "./parseMeasure";

/** The event types the day panel's quick form asks something for. */
export type QuickFormType = "fed" | "weight" | "length" | "vet" | "note";

export interface QuickFields {
  text: string;
  measure: string;
  qty: string;
}

/** A meal's count: the leading whole number of the text when it is above 0. */
export function readQuantity(text: string): number | undefined {
  const n = Number.parseInt(text, 10);
  return Number.isSafeInteger(n) && n > 0 ? n : undefined;
}

/** The entry to log, or undefined when a weight or length cannot be read. */
export function quickEntry(type: QuickFormType, fields: QuickFields, time: TimeString): EventEntry | undefined {
  if (type === "weight" || type === "length") {
    const value = parseMeasure(fields.measure);
    return value === undefined ? undefined : { type, time, value };
  }
  const entry: EventEntry = { type, time };
  const text = fields.text.trim();
  if (text !== "") entry.text = text;
  if (type === "fed") {
    const qty = readQuantity(fields.qty);
    if (qty !== undefined) entry.qty = qty;
  }
  return entry;
}
