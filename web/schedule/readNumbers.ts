// Imported documents pass normalisation with their numbers unchecked, so every interval and
// window length is read through these: a bad value must never make a series run backwards,
// stand still or run for centuries.

/** A repeat interval in days: a whole number of at least 1, else absent. */
export function wholeInterval(value: unknown): number | undefined {
  return typeof value === "number" && Number.isInteger(value) && value >= 1 ? value : undefined;
}

/** A day count kept within low..high (rounded, halves up); absent when it is not a finite number. */
export function clampedDays(value: unknown, low: number, high: number): number | undefined {
  if (typeof value !== "number" || !Number.isFinite(value)) return undefined;
  return Math.min(high, Math.max(low, Math.floor(value + 0.5)));
}

/** Mean of day gaps rounded to the nearest whole day, halves up. */
export function meanDays(gaps: readonly number[]): number {
  let sum = 0;
  for (const g of gaps) sum += g;
  return Math.floor(sum / gaps.length + 0.5);
}
