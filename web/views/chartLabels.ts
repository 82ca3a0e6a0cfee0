// Room for the growth chart's labels, worked out from their characters so that the chart can be
// laid out before (and without) any measuring pass.

/** The size of the chart's labels (`chart-tick` in main.css). */
export const LABEL_FONT_PX = 9.5;

// Advance widths in ems of DejaVu Sans, the widest of the sans-serif fonts the page's font stack
// meets (Segoe UI and Noto Sans are narrower), so a label sized from them is never cut short.
const DIGIT_EM = 0.637;
const CHAR_EM: Readonly<Record<string, number>> = {
  ".": 0.318,
  ",": 0.318,
  " ": 0.318,
  "/": 0.337,
  c: 0.55,
  g: 0.635,
  m: 0.974,
};
/** Any other character: as wide as a capital M, more than every letter of the labels above. */
const OTHER_EM = 0.863;

/** The drawn width of a label in pixels, at most what the page's fonts need. */
export function labelWidth(text: string): number {
  let ems = 0;
  for (const ch of text) ems += ch >= "0" && ch <= "9" ? DIGIT_EM : (CHAR_EM[ch] ?? OTHER_EM);
  return ems * LABEL_FONT_PX;
}

/** Space between a value label's end and the plot. */
export const TICK_GAP = 6;

/**
 * How far a label may reach past the picture's left edge and still count as fitting: its first
 * digit's ink starts inside its advance, so at most a fraction of a pixel of it is lost.
 */
const OVERHANG = 1;

/**
 * The plot's left margin: the usual one when the widest value label fits in front of it, else
 * wide enough for that label whole, with a pixel to spare.
 */
export function leftMargin(labels: readonly string[], usual: number): number {
  const widest = Math.max(0, ...labels.map(labelWidth));
  if (widest - OVERHANG <= usual - TICK_GAP) return usual;
  return Math.ceil(widest) + 1 + TICK_GAP;
}

/** Labels closer than this read as one. */
const LABEL_SPACE = 2;

/**
 * Of the date labels at `indexes` (ascending, the last point's last), centred at `x`(index), the
 * one just before the last is left out when the two would touch.
 */
export function spacedDateLabels(indexes: readonly number[], x: (index: number) => number, text: (index: number) => string): number[] {
  const kept = [...indexes];
  if (kept.length < 2) return kept;
  const last = kept[kept.length - 1];
  const before = kept[kept.length - 2];
  const gap = x(last) - labelWidth(text(last)) / 2 - (x(before) + labelWidth(text(before)) / 2);
  if (gap < LABEL_SPACE) kept.splice(kept.length - 2, 1);
  return kept;
}
