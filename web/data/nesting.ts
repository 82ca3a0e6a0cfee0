// How deep a document may nest. Unknown fields are kept whatever they hold, and every writer of
// the document (JSON.stringify, the export's indenting writer, the merge's record comparison)
// recurses once per level: past a few thousand levels it runs out of stack, so a document nested
// deeper than this could be read but never saved again. The limit lies far below what any
// engine's writer survives and far above anything a care log needs.
import { CareFormatError } from "./document";

/** Containers (objects and lists) on the deepest path, the document itself counting as one. */
export const MAX_NESTING = 1000;

export const TOO_DEEP = "Dữ liệu trong file lồng nhau quá 1.000 tầng nên không dùng được";

/**
 * True when some object or list in the value lies deeper than `limit` levels. Walks with a list
 * of its own instead of recursing, so no nesting can exhaust the stack here; it stops at the
 * first container past the limit, which also ends the walk of a value that contains itself.
 */
export function nestsDeeperThan(value: unknown, limit: number): boolean {
  const containers: object[] = [];
  const depths: number[] = [];
  if (typeof value === "object" && value !== null) {
    containers.push(value);
    depths.push(1);
  }
  while (containers.length > 0) {
    const container = containers.pop() as object;
    const depth = depths.pop() as number;
    if (depth > limit) return true;
    const children: unknown[] = Array.isArray(container) ? container : Object.values(container);
    for (const child of children) {
      if (typeof child === "object" && child !== null) {
        containers.push(child);
        depths.push(depth + 1);
      }
    }
  }
  return false;
}

/** The document as given, or CareFormatError with TOO_DEEP when it nests past MAX_NESTING. */
export function refuseDeepNesting<T>(doc: T): T {
  if (nestsDeeperThan(doc, MAX_NESTING)) throw new CareFormatError(TOO_DEEP);
  return doc;
}
