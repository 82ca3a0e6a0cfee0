// Whether the newest write of the document failed: a page that keeps taking changes it cannot
// write must say so, in the notice bar of either layout, until a write goes through again.
import { useSyncExternalStore } from "react";
import { errorText } from "./errorText";

export const SAVE_FAILED = "Chưa lưu được dữ liệu: ";

/** The notice line for a write that failed. */
export function saveFailureNotice(failure: unknown): string {
  return SAVE_FAILED + errorText(failure);
}

let shown: string | undefined;
const listeners = new Set<() => void>();

function show(text: string | undefined): void {
  if (text === shown) return;
  shown = text;
  for (const listener of listeners) listener();
}

export function noteSaveFailed(failure: unknown): void {
  show(saveFailureNotice(failure));
}

export function noteSaved(): void {
  show(undefined);
}

/** Hides the line until the next failure. */
export function dismissSaveFailure(): void {
  show(undefined);
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The failure line to show, or nothing while the newest write went through. */
export function useSaveFailure(): string | undefined {
  return useSyncExternalStore(subscribe, () => shown);
}
