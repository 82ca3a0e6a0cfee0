// Cost of recomputing the whole schedule after one change, against parsing the same document.
import { addDays } from "../../web/data/days";
import type { CareDocument, CareEvent, CareTask, Pet } from "../../web/data/document";
import { indexedDays } from "../../web/schedule/eventIndex";
import { feedStatus } from "../../web/schedule/feedStatus";
import { PREDICTION_DAYS, predictEvents } from "../../web/schedule/predictions";
import { buildReminders } from "../../web/schedule/reminders";

const PETS = 20;
const EVENTS = 50_000;
const TASKS = 100;
const TODAY = "2026-03-01";
const SPAN_DAYS = 730;
const STAMP = "2026-01-01T00:00:00.000Z";
const SPECIES = ["snake", "lizard", "frog", "turtle", "cat", "dog", "bird", "rabbit", "hamster", "fish", "other"];
const TYPES = ["fed", "fed", "fed", "poop", "poop", "shed", "weight", "length", "vet", "task", "note"];

// A fixed-seed generator keeps every run on the same document.
let seed = 12345;
const random = () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 2 ** 32);
const pick = <T>(list: readonly T[]) => list[Math.floor(random() * list.length)];
const hex = (n: number) => n.toString(16).padStart(12, "0");
const id = (kind: number, n: number) => `0000000${kind}-0000-4000-8000-${hex(n)}`;

function makeDocument(): CareDocument {
  const pets: Pet[] = Array.from({ length: PETS }, (_, i) => ({
    id: id(1, i),
    name: `Bé ${i + 1}`,
    species: SPECIES[i % SPECIES.length],
    sex: "unknown",
    feedIntervalDays: 2 + (i % 9),
    prey: "chuột",
    remind: true,
    createdAt: STAMP,
    updatedAt: STAMP,
  }));
  const tasks: CareTask[] = Array.from({ length: TASKS }, (_, i) => ({
    id: id(3, i),
    petId: pets[i % PETS].id,
    name: `Lịch ${i + 1}`,
    everyDays: i % 4 === 0 ? undefined : 3 + (i % 20),
    startDate: addDays(TODAY, -(i * 7) % 300),
    updatedAt: STAMP,
  }));
  const events: CareEvent[] = [];
  for (let i = 0; i < EVENTS; i++) {
    const pet = pick(pets);
    const type = pick(TYPES);
    // Events are appended as they are logged: mostly in date order, one in ten filled in later
    // for an earlier day.
    const age = Math.floor(((EVENTS - i) / EVENTS) * SPAN_DAYS);
    const back = random() < 0.1 ? Math.floor(random() * 60) : 0;
    const date = addDays(TODAY, -Math.min(SPAN_DAYS, age + back));
    const e: CareEvent = { id: id(2, i), petId: pet.id, date, type, time: "08:30", updatedAt: STAMP };
    if (type === "fed") Object.assign(e, { text: "chuột", qty: 1 });
    if (type === "weight" || type === "length") e.value = 100 + Math.floor(random() * 900);
    if (type === "vet" || type === "note") e.text = "Ghi chú khám";
    if (type === "task") {
      const own = tasks.filter((t) => t.petId === pet.id);
      const t = pick(own);
      Object.assign(e, { taskId: t.id, text: t.name });
    }
    if (random() < 0.02) e.deleted = true;
    events.push(e);
  }
  return { version: 3, pets, events, tasks, settings: {} };
}

function recompute(doc: CareDocument): number {
  let n = 0;
  const last = addDays(TODAY, PREDICTION_DAYS);
  for (const pet of doc.pets) {
    if (feedStatus(pet, doc.events, TODAY).nextFeed) n++;
    n += predictEvents(pet, doc.events, doc.tasks, TODAY, last).length;
  }
  return n + buildReminders(doc, TODAY, 30).length;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function timeOf(runs: number, job: (i: number) => void): number {
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    job(i);
    times.push(performance.now() - start);
  }
  return median(times);
}

const text = JSON.stringify(makeDocument());
// Read back so the records hold parsed strings, as a loaded document does.
const base = JSON.parse(text) as CareDocument;
let sink = 0;

// Warm both paths before measuring.
for (let i = 0; i < 3; i++) sink += (JSON.parse(text) as CareDocument).events.length + recompute(base);

// Parse and recomputation alternate, so that a busy machine slows both alike.
const parseTimes: number[] = [];
const recomputeTimes: number[] = [];
for (let i = 0; i < 25; i++) {
  parseTimes.push(timeOf(1, () => {
    sink += (JSON.parse(text) as CareDocument).events.length;
  }));
  recomputeTimes.push(timeOf(1, () => {
    // A change: one more logged meal gives a new document with a new events list.
    const meal: CareEvent = { id: id(4, i), petId: base.pets[i % PETS].id, date: TODAY, type: "fed", time: "09:00", updatedAt: STAMP };
    sink += recompute({ ...base, events: [...base.events, meal] });
  }));
}
const parseMs = median(parseTimes);
const recomputeMs = median(recomputeTimes);

const groupingMs = timeOf(25, () => {
  const copy = [...base.events];
  for (const pet of base.pets) for (const type of ["fed", "shed", "poop", "task", "vet"]) sink += indexedDays(copy, pet.id, type).length;
});

console.log(`schedule_document_mb: ${(text.length / 1e6).toFixed(2)}`);
console.log(`schedule_parse_ms: ${parseMs.toFixed(2)}`);
console.log(`schedule_grouping_ms: ${groupingMs.toFixed(2)}`);
console.log(`schedule_recompute_ms: ${recomputeMs.toFixed(2)}`);
console.log(`recompute_vs_parse: ${(recomputeMs / parseMs).toFixed(3)}`);
if (sink < 0) console.log(sink);
