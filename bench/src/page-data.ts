// Speed of the page's document work on a large log (20 pets, 50,000 events), each figure a ratio
// to JSON.parse of the same document text, so the machine's speed cancels out.
import { normalizeCareDocument, type CareDocument, type CareEvent, type Pet } from "../../web/data/document";
import { liveView, mergeCareDocuments } from "../../web/data/merge";
import { MAX_NESTING, nestsDeeperThan } from "../../web/data/nesting";

const PETS = 20;
const EVENTS = 50_000;
const ROUNDS = 15;
const TYPES = ["fed", "poop", "shed", "weight", "length", "vet", "task", "note"];

function hexId(n: number): string {
  const h = n.toString(16).padStart(12, "0");
  return `0000${h.slice(0, 4)}-${h.slice(4, 8)}-4${h.slice(8, 11)}-8000-${h}`;
}

function stamp(dayIndex: number, extraMs = 0): string {
  return new Date(Date.UTC(2020, 0, 1) + dayIndex * 86_400_000 + extraMs).toISOString();
}

function buildDocument(): CareDocument {
  const pets: Pet[] = [];
  for (let i = 0; i < PETS; i++) {
    pets.push({
      id: hexId(i),
      name: `Pet ${i}`,
      species: "snake",
      sex: "female",
      prey: "chuột",
      feedIntervalDays: 7,
      careOff: ["vet"],
      createdAt: stamp(0),
      updatedAt: stamp(i),
      ...(i % 7 === 6 ? { deleted: true } : {}),
    });
  }
  const events: CareEvent[] = [];
  for (let i = 0; i < EVENTS; i++) {
    const day = Math.floor(i / 25);
    const type = TYPES[i % TYPES.length];
    const date = stamp(day).slice(0, 10);
    const event: CareEvent = { type, time: "08:30", id: hexId(1_000_000 + i), petId: hexId(i % PETS), date, updatedAt: stamp(day, i) };
    if (type === "fed") Object.assign(event, { text: "chuột nhắt", qty: 1 });
    if (type === "weight") event.value = 250 + (i % 50);
    if (i % 97 === 0) event.deleted = true;
    events.push(event);
  }
  return { version: 3, pets, events, tasks: [], settings: { selectedPetId: hexId(0), remindHour: 8 } };
}

/** The same log as seen on another device: mostly identical, some records newer, some new. */
function otherCopy(doc: CareDocument): CareDocument {
  const events = doc.events.map((event, i) =>
    i % 10 === 0 ? { ...event, text: "đã sửa", updatedAt: stamp(2000, i) } : { ...event },
  );
  for (let i = 0; i < EVENTS / 20; i++) {
    events.push({ id: hexId(5_000_000 + i), petId: hexId(i % PETS), date: "2026-01-01", type: "note", updatedAt: stamp(2200, i) });
  }
  return { ...doc, pets: doc.pets.map((pet) => ({ ...pet })), events, settings: {} };
}

function median(run: () => unknown): number {
  const times: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(ROUNDS / 2)];
}

const text = JSON.stringify(buildDocument());
const otherText = JSON.stringify(otherCopy(JSON.parse(text) as CareDocument));
const now = "2026-01-01T00:00:00.000Z";

const parsed = JSON.parse(text) as unknown;
const current = normalizeCareDocument(JSON.parse(text), now);
const incoming = normalizeCareDocument(JSON.parse(otherText), now);

const parseMs = median(() => JSON.parse(text));
const normalizeMs = median(() => normalizeCareDocument(parsed, now));
const liveMs = median(() => liveView(current));
const mergeMs = median(() => mergeCareDocuments(current, incoming));
const nestingMs = median(() => nestsDeeperThan(current, MAX_NESTING));

const ratio = (ms: number) => (ms / parseMs).toFixed(2);
console.log(`normalize_vs_parse: ${ratio(normalizeMs)}`);
console.log(`liveview_vs_parse: ${ratio(liveMs)}`);
console.log(`merge_vs_parse: ${ratio(mergeMs)}`);
console.log(`nesting_check_vs_parse: ${ratio(nestingMs)}`);
