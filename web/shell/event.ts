// Events between the page and the window shell. The page listens through the shell so that the
// shell knows which events to deliver; the shell delivers by calling the dispatch entry that
// this module installs (`window.__mossfernDispatchEvent`, reached through the injected bridge).
import { invoke } from "./bridge";

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type EventHandler<T> = (event: ShellEvent<T>) => void;
export type UnlistenFn = () => void;

declare global {
  interface Window {
    __mossfernDispatchEvent?: (event: string, payload: unknown) => void;
  }
}

interface Listener {
  /** The shell's listener id; 0 until its answer to the listen call has come back. */
  id: number;
  handler: EventHandler<unknown>;
}

const listeners = new Map<string, Set<Listener>>();

/** Hands an event from the shell to every handler listening to it; a failing handler does not stop the others. */
export function dispatchShellEvent(event: string, payload: unknown): void {
  const handlers = listeners.get(event);
  if (!handlers) return;
  for (const { id, handler } of [...handlers]) {
    try {
      handler({ event, id, payload });
    } catch (error) {
      console.error("event handler failed", event, error);
    }
  }
}

function installDispatchEntry(): void {
  if (typeof window !== "undefined") window.__mossfernDispatchEvent = dispatchShellEvent;
}

function drop(event: string, listener: Listener): void {
  const handlers = listeners.get(event);
  handlers?.delete(listener);
  if (handlers && handlers.size === 0) listeners.delete(event);
}

/** Starts listening; resolves with the operation that stops it (safe to call more than once). */
export async function listen<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  installDispatchEntry();
  // The handler hears the event from the moment the shell is asked: the shell delivers from its
  // side of the call on, and an event can reach the page before the call's answer does.
  const listener: Listener = { id: 0, handler: handler as EventHandler<unknown> };
  let handlers = listeners.get(event);
  if (!handlers) listeners.set(event, (handlers = new Set()));
  handlers.add(listener);
  let id: unknown;
  try {
    id = await invoke<unknown>("event|listen", { event });
  } catch (failure) {
    drop(event, listener);
    throw failure;
  }
  if (typeof id !== "number") {
    drop(event, listener);
    throw new Error(`listening to ${event} failed: no listener id`);
  }
  listener.id = id;
  let stopped = false;
  return () => {
    if (stopped) return;
    stopped = true;
    drop(event, listener);
    invoke("event|unlisten", { event, id }).catch(() => {});
  };
}

/** Stops one listener here and in the shell; a failure in the shell is ignored. */
export function unlisten(event: string, id: number): void {
  for (const listener of listeners.get(event) ?? []) if (listener.id === id) drop(event, listener);
  invoke("event|unlisten", { event, id }).catch(() => {});
}

/** Emits an event through the shell to the page's listeners. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke("event|emit", payload === undefined ? { event } : { event, payload });
}
