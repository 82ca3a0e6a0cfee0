// Keeps the keyboard focus inside the topmost modal dialog: Tab and Shift+Tab go round its own
// controls, and focus that lands outside it (after a press on the backdrop, say) is brought back.
const CONTROLS = "a[href], button, input, select, textarea, [tabindex], [contenteditable='true']";

const held: HTMLElement[] = [];

/** The box's controls that Tab stops at, in document order. */
function tabStops(box: HTMLElement): HTMLElement[] {
  return [...box.querySelectorAll<HTMLElement>(CONTROLS)].filter(
    (el) => el.tabIndex >= 0 && !el.matches(":disabled") && el.closest("[inert]") === null && el.getClientRects().length > 0,
  );
}

function top(): HTMLElement | undefined {
  return held[held.length - 1];
}

function onKeyDown(event: KeyboardEvent) {
  if (event.key !== "Tab" || event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
  const box = top();
  if (box === undefined) return;
  const stops = tabStops(box);
  const now = document.activeElement;
  const inside = now !== null && now !== box && box.contains(now);
  if (stops.length === 0) {
    event.preventDefault();
    box.focus({ preventScroll: true });
  } else if (event.shiftKey && (!inside || now === stops[0])) {
    event.preventDefault();
    stops[stops.length - 1].focus();
  } else if (!event.shiftKey && (!inside || now === stops[stops.length - 1])) {
    event.preventDefault();
    stops[0].focus();
  }
}

function onFocusIn(event: FocusEvent) {
  const box = top();
  if (box === undefined || !(event.target instanceof Node) || box.contains(event.target)) return;
  (tabStops(box)[0] ?? box).focus();
}

/** Holds the focus inside `box` until the returned release is called. */
export function holdFocus(box: HTMLElement): () => void {
  held.push(box);
  if (held.length === 1) {
    document.addEventListener("keydown", onKeyDown);
    document.addEventListener("focusin", onFocusIn);
  }
  return () => {
    const at = held.indexOf(box);
    if (at >= 0) held.splice(at, 1);
    if (held.length === 0) {
      document.removeEventListener("keydown", onKeyDown);
      document.removeEventListener("focusin", onFocusIn);
    }
  };
}
