// Keyboard focus for dialogs and sheets: the box takes focus when it opens (unless one of its own
// fields already took it), and focus goes back to where it was when the box closes.
import { useEffect, useRef, type RefObject } from "react";

export function useDialogFocus<T extends HTMLElement>(): RefObject<T | null> {
  const box = useRef<T | null>(null);
  useEffect(() => {
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const el = box.current;
    if (el && !el.contains(document.activeElement)) el.focus({ preventScroll: true });
    return () => {
      // Only give focus back when it is still inside the closing box or nowhere at all, so a
      // dialog that opened another one does not pull focus away from it.
      const now = document.activeElement;
      const lost = now === null || now === document.body || (el !== null && el.contains(now));
      if (lost && before && before.isConnected) before.focus({ preventScroll: true });
    };
  }, []);
  return box;
}
