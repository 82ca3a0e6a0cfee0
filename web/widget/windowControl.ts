// The widget's own window: placing and showing it, remembering where the user moves it,
// dragging, always-on-top, hiding to the tray and quitting. Only the desktop shell has a window
// to control; elsewhere every operation is a harmless no-op.
import { errorText } from "../data/errorText";
import { flushSave, invokeCommand } from "../data/persistence";
import { desktopShell } from "../data/runMode";
import { availableMonitors, currentMonitor, currentWindow as shellWindow, type Monitor, type ShellWindow } from "../shell/window";
import { choosePlacement, type Point, type Size } from "./windowPlacement";

/** Quiet time after the last window-moved event before the position is handed on. */
export const MOVE_SETTLE_MS = 400;

/** The pending save could not be written, so the window was neither hidden nor closed. */
export class SaveFailedError extends Error {
  constructor(readonly failure: unknown) {
    super(errorText(failure));
    this.name = "SaveFailedError";
  }
}

export function currentWindow(): ShellWindow {
  return shellWindow();
}

/** The answers placing needs, asked of the shell together: the window's size and the monitors. */
export interface ScreenReading {
  size: Promise<Size>;
  monitors: Promise<Monitor[]>;
  current: Promise<Monitor | null>;
}

/**
 * Asks for the window's outer size, the monitors and the current monitor at once. The widget
 * starts this while the document is still loading, so placing has its answers at hand the moment
 * the document is ready instead of waiting on three round trips behind the first paint.
 */
export function readScreen(): ScreenReading | undefined {
  if (!desktopShell) return undefined;
  const reading = { size: currentWindow().outerSize(), monitors: availableMonitors(), current: currentMonitor() };
  // A failed answer counts only where placing uses it; until then it is no unhandled rejection.
  for (const answer of Object.values(reading)) answer.catch(() => undefined);
  return reading;
}

let early: ScreenReading | undefined;

/**
 * Asks the screen questions with the page's start, beside the document read: answered by the time
 * the document is ready, placing then runs to the show within the task that rendered the widget,
 * before the engine lays the page out, so that the window is mapped while the layout runs.
 */
export function preloadScreenReading(): void {
  early ??= readScreen();
}

/** The reading started early when there is one (handed out once), else a new one. */
export function takeScreenReading(): ScreenReading | undefined {
  const reading = early ?? readScreen();
  early = undefined;
  return reading;
}

/**
 * Places the window (see choosePlacement), then shows it. The window starts hidden, so it is
 * shown even when placing fails: a widget that never appears is worse than one in the wrong spot.
 * The placing failure is still passed on.
 */
export async function placeWindow(saved?: unknown, reading: ScreenReading | undefined = readScreen()): Promise<void> {
  if (!desktopShell || !reading) return;
  const win = currentWindow();
  let failure: { error: unknown } | undefined;
  let moved: Promise<void> | undefined;
  try {
    const size = await reading.size;
    const monitors = await reading.monitors;
    const at = await choosePlacement(saved, size, monitors, () => reading.current);
    // The shell carries out the page's calls in the order sent, so the window is in place before
    // it shows; not waiting for the first answer keeps the first paint from holding back the show.
    if (at) moved = win.setPosition(at);
  } catch (error) {
    failure = { error };
  }
  const shown = win.show();
  try {
    await moved;
  } catch (error) {
    failure ??= { error };
  }
  await shown;
  if (failure) throw failure.error;
}

/** Calls `onSettled` once the window has stayed put for MOVE_SETTLE_MS after a move. */
export function watchWindowMoves(onSettled: (position: Point) => void): () => void {
  if (!desktopShell) return () => {};
  let timer: ReturnType<typeof setTimeout> | undefined;
  let stopped = false;
  let unlisten: (() => void) | undefined;
  const subscription = currentWindow().onMoved((position) => {
    if (stopped) return;
    clearTimeout(timer);
    timer = setTimeout(() => {
      timer = undefined;
      if (!stopped) onSettled({ x: position.x, y: position.y });
    }, MOVE_SETTLE_MS);
  });
  void subscription.then((stop) => {
    if (stopped) stop();
    else unlisten = stop;
  });
  return () => {
    if (stopped) return;
    stopped = true;
    clearTimeout(timer);
    unlisten?.();
  };
}

export async function startDrag(): Promise<void> {
  if (!desktopShell) return;
  await currentWindow().startDragging();
}

async function flushOrRefuse(): Promise<void> {
  try {
    await flushSave();
  } catch (failure) {
    throw new SaveFailedError(failure);
  }
}

/** Saves what is pending, then hides the window; rejects with SaveFailedError when the save fails. */
export async function hideToTray(): Promise<void> {
  if (!desktopShell) return;
  await flushOrRefuse();
  await currentWindow().hide();
}

/** Saves what is pending, then ends the program; rejects with SaveFailedError when the save fails. */
export async function quitApp(): Promise<void> {
  if (!desktopShell) return;
  await flushOrRefuse();
  await invokeCommand("quit_app");
}

export async function isOnTop(): Promise<boolean> {
  if (!desktopShell) return true;
  return currentWindow().isAlwaysOnTop();
}

export async function setOnTop(on: boolean): Promise<void> {
  if (!desktopShell) return;
  await currentWindow().setAlwaysOnTop(on);
}
