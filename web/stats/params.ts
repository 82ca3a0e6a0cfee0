// Usage-event parameters as they leave the page: short texts and numbers only.
export type StatsValue = string | number | boolean;
/** A parameter given without a value (undefined or null) counts as absent. */
export type StatsParams = Readonly<Record<string, StatsValue | null | undefined>>;
export type CleanParams = Record<string, string | number>;

export const PARAM_TEXT_LIMIT = 100;

export function cleanParams(params?: StatsParams | null): CleanParams {
  if (typeof params !== "object" || params === null) return {};
  const kept: [string, string | number][] = [];
  for (const [name, value] of Object.entries(params)) {
    if (value === undefined || value === null) continue;
    if (typeof value === "boolean") kept.push([name, value ? 1 : 0]);
    else if (typeof value === "string") kept.push([name, value.slice(0, PARAM_TEXT_LIMIT)]);
    else kept.push([name, value]);
  }
  // fromEntries defines own keys, so a parameter named "__proto__" stays a parameter.
  return Object.fromEntries(kept);
}
