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

const listeners = new Map<string, Map<number, EventHandler<unknown>>>();

/** Hands an event from the shell to every handler listening to it; a failing handler does not stop the others. */
export function dispatchShellEvent(event: string, payload: unknown): void {
  const handlers = listeners.get(event);
  if (!handlers) return;
  for (const [id, handler] of [...handlers]) {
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

/** Starts listening; resolves with the operation that stops it (safe to call more than once). */
export async function listen<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  installDispatchEntry();
  const id = await invoke<unknown>("event|listen", { event });
  if (typeof id !== "number") throw new Error(`listening to ${event} failed: no listener id`);
  let handlers = listeners.get(event);
  if (!handlers) listeners.set(event, (handlers = new Map()));
  handlers.set(id, handler as EventHandler<unknown>);
  let stopped = false;
  return () => {
    if (stopped) return;
    stopped = true;
    unlisten(event, id);
  };
}

/** Stops one listener here and in the shell; a failure in the shell is ignored. */
export function unlisten(event: string, id: number): void {
  const handlers = listeners.get(event);
  handlers?.delete(id);
  if (handlers && handlers.size === 0) listeners.delete(event);
  invoke("event|unlisten", { event, id }).catch(() => {});
}

/** Emits an event through the shell to the page's listeners. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke("event|emit", payload === undefined ? { event } : { event, payload });
}
