// Where the widget's window goes when the page starts: back to the remembered spot while that
// still lies on a screen, else into the bottom-right corner of the work area. Physical pixels.

/** Logical pixels between the widget and the corner of the work area. */
export const EDGE_MARGIN = 12;
/** How far (physical pixels) a remembered window may stick out past a work area and still be used. */
export const PLACEMENT_SLACK = 20;

export interface Point {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

export interface ScreenArea {
  workArea: { position: Point; size: Size };
  scaleFactor: number;
}

function finite(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/** The remembered position when it holds two numbers; anything else counts as none. */
export function savedPoint(saved: unknown): Point | undefined {
  if (typeof saved !== "object" || saved === null) return undefined;
  const { x, y } = saved as { x?: unknown; y?: unknown };
  return finite(x) && finite(y) ? { x, y } : undefined;
}

export function fitsWorkArea(at: Point, size: Size, screen: ScreenArea): boolean {
  const { position: area, size: extent } = screen.workArea;
  const s = PLACEMENT_SLACK;
  return (
    at.x >= area.x - s &&
    at.y >= area.y - s &&
    at.x + size.width <= area.x + extent.width + s &&
    at.y + size.height <= area.y + extent.height + s
  );
}

/** The corner margin in physical pixels for a scale factor, halves rounded up. */
export function edgeMargin(scaleFactor: number): number {
  return Math.floor(EDGE_MARGIN * scaleFactor + 0.5);
}

export function cornerOf(size: Size, screen: ScreenArea): Point {
  const { position: area, size: extent } = screen.workArea;
  const margin = edgeMargin(screen.scaleFactor);
  return { x: area.x + extent.width - size.width - margin, y: area.y + extent.height - size.height - margin };
}

/**
 * The position to set: the saved one when some monitor's work area holds it, else the corner of
 * the current monitor (or of the first one). Undefined with no monitor at all: leave it be.
 * `current` is asked only when the saved position does not fit.
 */
export async function choosePlacement(
  saved: unknown,
  size: Size,
  monitors: readonly ScreenArea[],
  current: () => Promise<ScreenArea | null>,
): Promise<Point | undefined> {
  const at = savedPoint(saved);
  if (at && monitors.some((m) => fitsWorkArea(at, size, m))) return at;
  const screen = (await current()) ?? monitors[0];
  return screen ? cornerOf(size, screen) : undefined;
}
