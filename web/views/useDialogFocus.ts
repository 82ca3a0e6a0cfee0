// Keyboard focus for dialogs and sheets: the box takes focus when it opens (unless one of its own
// fields already took it), and focus goes back to where it was when the box closes. A modal box
// also keeps the focus inside itself while it is open.
import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";
import { holdFocus } from "./focusTrap";

export function useDialogFocus<T extends HTMLElement>({ modal = false }: { modal?: boolean } = {}): RefObject<T | null> {
  const box = useRef<T | null>(null);
  const opener = useRef<HTMLElement | null>(null);
  // Read before the browser draws the opened box: what it covers may turn inert and lose the focus.
  useLayoutEffect(() => {
    const now = document.activeElement;
    opener.current = now instanceof HTMLElement && now !== document.body ? now : null;
  }, []);
  useEffect(() => {
    const before = opener.current;
    const el = box.current;
    if (el && !el.contains(document.activeElement)) el.focus({ preventScroll: true });
    const release = modal && el ? holdFocus(el) : undefined;
    return () => {
      release?.();
      // Only give focus back when it is still inside the closing box or nowhere at all, so a
      // dialog that opened another one does not pull focus away from it.
      const now = document.activeElement;
      const lost = now === null || now === document.body || (el !== null && el.contains(now));
      if (lost && before && before.isConnected) before.focus({ preventScroll: true });
    };
  }, []); // eslint-disable-line react-hooks/exhaustive-deps
  return box;
}
