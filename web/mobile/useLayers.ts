// The phone's pet page, day sheet and pet form are layers over the tab screens, each backed by one
// browser history entry, so the system back button closes the top one. Every way back runs
// through the browser's popstate: the layers only ever react to the history, never lead it.
import { useCallback, useEffect, useRef, useState } from "react";
import type { DayString } from "../data/document";

export type LayerKind = "pet" | "day" | "form";

export interface Layer {
  k: LayerKind;
  petId?: string;
  day?: DayString;
}

export interface Layers {
  layers: readonly Layer[];
  push(layer: Layer): void;
  /**
   * Goes back `steps` history entries (one unless told), never past the page's own first entry.
   * False when nothing goes back: on the first entry, or while a back is on its way; the top layer
   * is then already closing, and what its buttons were pressed for has happened once.
   */
  pop(steps?: number): boolean;
}

/** The depth an entry's state names; anything other code wrote there counts as the start entry. */
export function stateDepth(state: unknown): number {
  if (typeof state !== "object" || state === null) return 0;
  const depth = (state as { depth?: unknown }).depth;
  if (typeof depth !== "number" || !Number.isFinite(depth)) return 0;
  return Math.max(0, Math.floor(depth));
}

function markEntry(depth: number): void {
  history.replaceState({ depth }, "");
}

export function useLayers(): Layers {
  const [layers, setLayers] = useState<readonly Layer[]>([]);
  // Source of truth for the popstate handler, which must see pushes not yet rendered.
  const stack = useRef<readonly Layer[]>([]);
  /** Depth of the history entry the page is on. */
  const depth = useRef(0);
  /**
   * A back has been asked for and the history has not reported it yet. The layer it closes stays
   * on screen until then, and a second press on it must not act again.
   */
  const backPending = useRef(false);

  useEffect(() => {
    markEntry(0);
    depth.current = 0;
    const onPop = (event: PopStateEvent) => {
      backPending.current = false;
      const reached = stateDepth(event.state);
      const open = stack.current.length;
      if (reached > open) {
        // Going forward reopens nothing. Left at the forward entry's depth, the counter would
        // write every later layer too deep, and the next back would close nothing; the entry is
        // made to name what is really open instead.
        markEntry(open);
        depth.current = open;
        return;
      }
      depth.current = reached;
      if (reached < open) {
        stack.current = stack.current.slice(0, reached);
        setLayers(stack.current);
      }
    };
    window.addEventListener("popstate", onPop);
    return () => window.removeEventListener("popstate", onPop);
  }, []);

  const push = useCallback((layer: Layer) => {
    // The layer on its way out opens nothing more.
    if (backPending.current) return;
    depth.current += 1;
    history.pushState({ depth: depth.current }, "");
    stack.current = [...stack.current, layer];
    setLayers(stack.current);
  }, []);

  const pop = useCallback((steps = 1) => {
    const back = Math.min(steps, depth.current);
    if (backPending.current || back <= 0) return false;
    backPending.current = true;
    history.go(-back);
    return true;
  }, []);

  return { layers, push, pop };
}
