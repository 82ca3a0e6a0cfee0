// The one owner of the Escape key: every open sheet, form and dialog declares itself here, and
// one window-wide listener closes the topmost of them, one per press. Dialogs lie above forms and
// forms above sheets; among equals the one opened last is on top. A dialog without a close
// operation (the consent question) takes the press and closes nothing.
import { useEffect, useLayoutEffect, useRef } from "react";

export type EscapeLayer = "sheet" | "form" | "dialog";

const RANK: Record<EscapeLayer, number> = { sheet: 0, form: 1, dialog: 2 };

interface Closer {
  rank: number;
  close: { current: (() => void) | undefined };
}

const open: Closer[] = [];

function topmost(): Closer | undefined {
  let top: Closer | undefined;
  for (const closer of open) if (top === undefined || closer.rank >= top.rank) top = closer;
  return top;
}

function onKeyDown(event: KeyboardEvent) {
  if (event.key !== "Escape" || event.defaultPrevented || event.isComposing) return;
  const top = topmost();
  if (top === undefined) return;
  event.preventDefault();
  top.close.current?.();
}

/** While the calling view is shown, Escape calls `onClose` when the view is the topmost. */
export function useEscapeToClose(layer: EscapeLayer, onClose?: () => void): void {
  const close = useRef(onClose);
  useLayoutEffect(() => {
    close.current = onClose;
  });
  useEffect(() => {
    const closer: Closer = { rank: RANK[layer], close };
    open.push(closer);
    if (open.length === 1) window.addEventListener("keydown", onKeyDown);
    return () => {
      open.splice(open.indexOf(closer), 1);
      if (open.length === 0) window.removeEventListener("keydown", onKeyDown);
    };
  }, [layer]);
}
