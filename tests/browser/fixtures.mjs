// Care documents for browser tests, dated around the harness's fixed day (TODAY).
//
//   const mochi = pet({ name: "Mochi", species: "snake", prey: "chuột" });
//   const doc = careDocument({
//     pets: [mochi],
//     events: [event(mochi, day(-3), "fed", { text: "chuột" }), event(mochi, TODAY, "weight", { value: 820 })],
//     tasks: [task(mochi, { name: "Thay nước", everyDays: 3 })],
//   });
//
// Ids are UUID-shaped and unique within a test run, in creation order. Documents start with the
// statistics question answered ("no"), so the consent dialog stays away; pass `settings: {}` for
// a first run.
export const TODAY = "2026-12-17";
export const CHANGED = "2026-12-01T00:00:00.000Z";
export const ANSWERED = { analyticsConsent: false, analyticsId: "0f1e2d3c-4b5a-4968-8776-655443322110" };

let counter = 0;
export function newId() {
  counter += 1;
  return `00000000-0000-4000-8000-${counter.toString(16).padStart(12, "0")}`;
}

/** The day `offset` days from `from` (TODAY by default), as "YYYY-MM-DD". */
export function day(offset, from = TODAY) {
  const [y, m, d] = from.split("-").map(Number);
  return new Date(Date.UTC(y, m - 1, d + offset)).toISOString().slice(0, 10);
}

export function pet(fields = {}) {
  return { id: newId(), name: "Mochi", species: "snake", sex: "unknown", createdAt: CHANGED, updatedAt: CHANGED, ...fields };
}

const petIdOf = (owner) => (typeof owner === "string" ? owner : owner.id);

/** One event of a pet (the pet or its id) on `date`, logged at 08:00 unless `fields` say otherwise. */
export function event(owner, date, type, fields = {}) {
  return { id: newId(), petId: petIdOf(owner), date, type, time: "08:00", updatedAt: CHANGED, ...fields };
}

export function task(owner, fields = {}) {
  return { id: newId(), petId: petIdOf(owner), name: "Thay nước", everyDays: 7, startDate: TODAY, updatedAt: CHANGED, ...fields };
}

export function careDocument({ pets = [], events = [], tasks = [], settings = ANSWERED } = {}) {
  return { version: 3, pets, events, tasks, settings: { ...settings } };
}
