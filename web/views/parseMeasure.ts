// Weights and lengths as people type them: "12,5" and "12.5" alike, trailing units ignored.

// Digits with an optional decimal point; no sign, exponent or "Infinity", so a typo such as
// "1e9" or a pasted word cannot turn into an absurd measurement.
const LEADING_NUMBER = /^\s*(\d+(?:\.\d*)?|\.\d+)/;

/** The leading decimal number of the text when it is greater than 0; the first comma counts as the point. */
export function parseMeasure(text: string): number | undefined {
  const match = LEADING_NUMBER.exec(text.replace(",", "."));
  if (!match) return undefined;
  const value = Number(match[1]);
  return Number.isFinite(value) && value > 0 ? value : undefined;
}
