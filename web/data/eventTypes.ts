// The eight kinds of care event with the words and colours by which the user knows them.
import type { ComponentType } from "react";
import type { EventType } from "./document";
import {
  BowlIcon,
  DroppingsIcon,
  NoteIcon,
  RulerIcon,
  ScaleIcon,
  ShedIcon,
  TaskIcon,
  VetIcon,
  type IconProps,
} from "./icons";

export interface EventTypeInfo {
  label: string;
  color: string;
  tint: string;
  Icon: ComponentType<IconProps>;
}

export const EVENT_ORDER: readonly EventType[] = Object.freeze([
  "fed",
  "poop",
  "shed",
  "weight",
  "length",
  "vet",
  "task",
  "note",
] as const);

const TABLE: Record<EventType, EventTypeInfo> = {
  fed: { label: "Cho ăn", color: "#6f9a4c", tint: "#e8f0df", Icon: BowlIcon },
  poop: { label: "Vệ sinh", color: "#9a6a42", tint: "#f3e9df", Icon: DroppingsIcon },
  shed: { label: "Lột da", color: "#a46cc4", tint: "#f1e7f6", Icon: ShedIcon },
  weight: { label: "Cân nặng", color: "#4a8fd6", tint: "#e3eefa", Icon: ScaleIcon },
  length: { label: "Chiều dài", color: "#3e9b98", tint: "#e0f1f0", Icon: RulerIcon },
  vet: { label: "Thú y", color: "#c4646a", tint: "#f8e5e6", Icon: VetIcon },
  task: { label: "Lịch riêng", color: "#5f8f8a", tint: "#e2efed", Icon: TaskIcon },
  note: { label: "Ghi chú", color: "#7d7a74", tint: "#efeeeb", Icon: NoteIcon },
};

// Event types come from the document as free text. Without a prototype the table answers
// nothing for "constructor" or "__proto__", even where a view indexes it directly.
export const EVENT_TYPES: Readonly<Record<EventType, EventTypeInfo>> = Object.freeze(
  Object.assign(Object.create(null) as Record<EventType, EventTypeInfo>, TABLE),
);

/** The table entry of a stored event type, or undefined for a type this page does not know. */
export function eventTypeInfo(type: unknown): EventTypeInfo | undefined {
  return typeof type === "string" && Object.hasOwn(EVENT_TYPES, type)
    ? EVENT_TYPES[type as EventType]
    : undefined;
}

export function isKnownEventType(type: unknown): type is EventType {
  return eventTypeInfo(type) !== undefined;
}
