// Window "main" as the page controls it: geometry in physical pixels, monitors with their work
// areas and scale factors, showing, moving, dragging, always-on-top, and moved events.
import { invoke } from "./bridge";
import { listen, type UnlistenFn } from "./event";

export interface PhysicalPosition {
  x: number;
  y: number;
}

export interface PhysicalSize {
  width: number;
  height: number;
}

export interface Monitor {
  name: string;
  position: PhysicalPosition;
  size: PhysicalSize;
  workArea: { position: PhysicalPosition; size: PhysicalSize };
  scaleFactor: number;
}

/** The event the shell sends when the window has moved; its payload is the new outer position. */
export const WINDOW_MOVED_EVENT = "window|moved";

function isNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

function asPosition(value: unknown, what: string): PhysicalPosition {
  const v = value as Partial<PhysicalPosition> | null;
  if (!v || !isNumber(v.x) || !isNumber(v.y)) throw new Error(`${what}: not a position`);
  return { x: v.x, y: v.y };
}

function asSize(value: unknown, what: string): PhysicalSize {
  const v = value as Partial<PhysicalSize> | null;
  if (!v || !isNumber(v.width) || !isNumber(v.height)) throw new Error(`${what}: not a size`);
  return { width: v.width, height: v.height };
}

function asMonitor(value: unknown, what: string): Monitor {
  const v = value as Partial<Monitor> | null;
  if (!v || typeof v !== "object" || !v.workArea || !isNumber(v.scaleFactor)) throw new Error(`${what}: not a monitor`);
  return {
    name: typeof v.name === "string" ? v.name : "",
    position: asPosition(v.position, what),
    size: asSize(v.size, what),
    workArea: { position: asPosition(v.workArea.position, what), size: asSize(v.workArea.size, what) },
    scaleFactor: v.scaleFactor,
  };
}

async function flag(name: string): Promise<boolean> {
  return (await invoke<unknown>(name, {})) === true;
}

export interface ShellWindow {
  readonly label: string;
  outerSize(): Promise<PhysicalSize>;
  innerSize(): Promise<PhysicalSize>;
  outerPosition(): Promise<PhysicalPosition>;
  innerPosition(): Promise<PhysicalPosition>;
  scaleFactor(): Promise<number>;
  isVisible(): Promise<boolean>;
  isAlwaysOnTop(): Promise<boolean>;
  setAlwaysOnTop(on: boolean): Promise<void>;
  show(): Promise<void>;
  hide(): Promise<void>;
  setFocus(): Promise<void>;
  setPosition(position: PhysicalPosition): Promise<void>;
  startDragging(): Promise<void>;
  /** Calls the handler with the new outer position after every move; resolves with the unsubscribe. */
  onMoved(handler: (position: PhysicalPosition) => void): Promise<UnlistenFn>;
}

const mainWindow: ShellWindow = {
  label: "main",
  outerSize: async () => asSize(await invoke("window|outer_size", {}), "outer size"),
  innerSize: async () => asSize(await invoke("window|inner_size", {}), "inner size"),
  outerPosition: async () => asPosition(await invoke("window|outer_position", {}), "outer position"),
  innerPosition: async () => asPosition(await invoke("window|inner_position", {}), "inner position"),
  scaleFactor: async () => {
    const factor = await invoke<unknown>("window|scale_factor", {});
    if (!isNumber(factor) || factor <= 0) throw new Error("scale factor: not a number");
    return factor;
  },
  isVisible: () => flag("window|is_visible"),
  isAlwaysOnTop: () => flag("window|is_always_on_top"),
  setAlwaysOnTop: async (on) => {
    await invoke("window|set_always_on_top", { alwaysOnTop: on });
  },
  show: async () => {
    await invoke("window|show", {});
  },
  hide: async () => {
    await invoke("window|hide", {});
  },
  setFocus: async () => {
    await invoke("window|set_focus", {});
  },
  setPosition: async (position) => {
    if (!isNumber(position.x) || !isNumber(position.y)) throw new Error("set position: x and y must be numbers");
    await invoke("window|set_position", { x: Math.round(position.x), y: Math.round(position.y) });
  },
  startDragging: async () => {
    await invoke("window|start_dragging", {});
  },
  onMoved: (handler) =>
    listen<unknown>(WINDOW_MOVED_EVENT, (event) => {
      handler(asPosition(event.payload, "moved event"));
    }),
};

/** The page's own window: window "main". */
export function currentWindow(): ShellWindow {
  return mainWindow;
}

/** The monitor the window is on, or null when the shell cannot tell. */
export async function currentMonitor(): Promise<Monitor | null> {
  const answer = await invoke<unknown>("window|current_monitor", {});
  return answer === null ? null : asMonitor(answer, "current monitor");
}

export async function primaryMonitor(): Promise<Monitor | null> {
  const answer = await invoke<unknown>("window|primary_monitor", {});
  return answer === null ? null : asMonitor(answer, "primary monitor");
}

export async function availableMonitors(): Promise<Monitor[]> {
  const answer = await invoke<unknown>("window|available_monitors", {});
  if (!Array.isArray(answer)) throw new Error("available monitors: not a list");
  return answer.map((monitor, i) => asMonitor(monitor, `monitor ${i + 1}`));
}
