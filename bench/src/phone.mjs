// The phone layout in Chromium at 390×844 with 20 pets and 50,000 events stored in the browser:
// the first paint of the today screen and the opening of a pet's page, each against JSON.parse
// of the same document text in the same page. Prints `name: value` ratios; --detail prints the
// times of each run on standard error.
import { PAGE_DIR, startSession } from "../../tests/browser/harness.mjs";

const PETS = 20;
const EVENTS = 50_000;
const RUNS = 5;
const detail = process.argv.includes("--detail");
const SPECIES = ["snake", "lizard", "turtle", "frog", "cat", "dog", "bird", "rabbit", "hamster", "fish"];
const TYPES = ["fed", "fed", "fed", "poop", "poop", "shed", "weight", "length", "vet", "note"];

function dayBefore(n) {
  return new Date(Date.UTC(2026, 11, 17 - n)).toISOString().slice(0, 10);
}

/** Short ids keep 50,000 events inside the browser's storage quota; the records stay valid. */
function careText() {
  const stamp = "2026-01-01T00:00:00.000Z";
  const pets = Array.from({ length: PETS }, (_, i) => ({
    id: `p${i}`,
    name: `Bé ${i + 1}`,
    species: SPECIES[i % SPECIES.length],
    sex: "unknown",
    feedIntervalDays: 2 + (i % 6),
    prey: "chuột",
    createdAt: stamp,
    updatedAt: stamp,
  }));
  const events = [];
  for (let n = 0; n < EVENTS; n++) {
    const type = TYPES[n % TYPES.length];
    const e = { id: `e${n}`, petId: `p${n % PETS}`, date: dayBefore(Math.floor(n / 40)), type };
    if (n % 2 === 0) e.time = "08:00";
    if (type === "weight") e.value = 800 + (n % 400);
    if (type === "length") e.value = 90 + (n % 20);
    events.push(e);
  }
  return JSON.stringify({ version: 3, pets, events, tasks: [], settings: { analyticsConsent: false, analyticsId: "b" } });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Stamps the moment after the first frame that shows the selector has been painted.
function watchPaint({ selector, key }) {
  const stamp = () => {
    requestAnimationFrame(() => setTimeout(() => (window[key] = performance.now()), 0));
  };
  if (document.querySelector(selector)) return stamp();
  const watch = new MutationObserver(() => {
    if (!document.querySelector(selector)) return;
    watch.disconnect();
    stamp();
  });
  watch.observe(document, { subtree: true, childList: true });
}

function parseTime() {
  const text = localStorage.getItem("mossfern-data");
  const times = [];
  for (let i = 0; i < 7; i++) {
    const t0 = performance.now();
    JSON.parse(text);
    times.push(performance.now() - t0);
  }
  return times.sort((a, b) => a - b)[3];
}

const text = careText();
const session = await startSession(PAGE_DIR);
const firstRender = [];
const openPet = [];
try {
  for (let run = 0; run < RUNS; run++) {
    // Stored once and then loaded again, so the measured load carries neither the seeding
    // nor a watch installed late: the watch is in place before the page's own scripts.
    const view = await session.open("/", { phone: true });
    const { page } = view;
    await page.evaluate((doc) => localStorage.setItem("mossfern-data", doc), text);
    await page.addInitScript(watchPaint, { selector: ".m-grid", key: "__todayPainted" });
    await page.reload();
    await page.waitForFunction(() => window.__todayPainted !== undefined, undefined, { timeout: 60_000 });
    const painted = await page.evaluate(() => window.__todayPainted);
    const parse = await page.evaluate(parseTime);
    firstRender.push(painted / parse);

    const card = page.locator(".m-card-open").nth(run);
    const opened = await card.evaluate(
      (button) =>
        new Promise((resolve) => {
          const t0 = performance.now();
          const watch = new MutationObserver(() => {
            if (!document.querySelector(".m-pet")) return;
            watch.disconnect();
            requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
          });
          watch.observe(document.body, { subtree: true, childList: true });
          button.click();
        }),
    );
    openPet.push(opened / parse);
    if (detail) {
      console.error(`today painted ${painted.toFixed(0)} ms, parse ${parse.toFixed(1)} ms, pet page ${opened.toFixed(1)} ms`);
    }
    await view.close();
  }
} finally {
  await session.close();
}

console.log(`phone_first_render_vs_parse: ${median(firstRender).toFixed(2)}`);
console.log(`open_pet_vs_parse: ${median(openPet).toFixed(2)}`);
