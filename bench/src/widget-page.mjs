// The widget's speed in Chromium on a large log, each figure a ratio so the machine's speed cancels
// out. The page runs as in the desktop shell, behind a stand-in bridge whose load_data reads the
// document text from the origin's IndexedDB, where the benchmark put it before the navigation:
// - first_render_vs_parse: navigation until the widget is painted with the selected pet's
//   calendar (less the stand-in's own read of the text), against JSON.parse of the same text in
//   the same page (20 pets, 50,000 events);
// - month_switch_50k_vs_500: one month step (press until laid out) in a document of 50,000 events
//   against the same step in one of 500, both showing the same calendar;
// - quick_log_vs_parse: a one-press log in the day panel until its row is shown, against the parse.
// MOSSFERN_PAGE_DIR picks the built page (default dist/page); --detail prints the times themselves
// on standard error.
import { cpSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { NOW, PAGE_DIR, startSession } from "../../tests/browser/harness.mjs";
import { benchDocument } from "./widget-document.mjs";

const ROUNDS = 5;
const detail = process.argv.includes("--detail");
const MONTH_STEPS = 12;
const TODAY = NOW.slice(0, 10);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// Installed before the page's scripts: the desktop shell's bridge as far as the widget uses it.
function standInShell(key) {
  const monitor = {
    name: "bench",
    position: { x: 0, y: 0 },
    size: { width: 1920, height: 1080 },
    workArea: { position: { x: 0, y: 0 }, size: { width: 1920, height: 1040 } },
    scaleFactor: 1,
  };
  const readText = (name) =>
    new Promise((resolve, reject) => {
      const opening = indexedDB.open("bench", 1);
      opening.onerror = () => reject(opening.error);
      opening.onsuccess = () => {
        const reading = opening.result.transaction("texts").objectStore("texts").get(name);
        reading.onerror = () => reject(reading.error);
        reading.onsuccess = () => resolve(reading.result);
      };
    });
  let listener = 0;
  const answers = {
    load_data: async () => {
      performance.mark("bench-load-start");
      const json = await readText(key);
      performance.mark("bench-load-end");
      return { json, recoveredFrom: null, corruptSavedAs: null };
    },
    list_backups: () => [],
    "window|outer_size": () => ({ width: 640, height: 440 }),
    "window|inner_size": () => ({ width: 640, height: 440 }),
    "window|available_monitors": () => [monitor],
    "window|current_monitor": () => monitor,
    "window|primary_monitor": () => monitor,
    "window|is_always_on_top": () => true,
    "event|listen": () => ++listener,
  };
  window.mossfernShell = {
    invoke: async (name) => (Object.hasOwn(answers, name) ? answers[name]() : null),
  };
  // Marks the first frame after the selected pet's calendar is in the page.
  new MutationObserver((_, observer) => {
    if (!document.querySelector(".widget .cal-cell:not(.empty)")) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => (window.__benchPainted = performance.now()), 0));
  }).observe(document, { childList: true, subtree: true });
}

// Stores the text in the origin's IndexedDB from a blank page of the same server.
async function storeText(page, key, text) {
  await page.evaluate(
    ([name, value]) =>
      new Promise((resolve, reject) => {
        const opening = indexedDB.open("bench", 1);
        opening.onupgradeneeded = () => opening.result.createObjectStore("texts");
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const writing = opening.result.transaction("texts", "readwrite");
          writing.objectStore("texts").put(value, name);
          writing.oncomplete = () => {
            opening.result.close();
            resolve();
          };
          writing.onerror = () => reject(writing.error);
        };
      }),
    [key, text],
  );
}

async function openWidget(session, key) {
  // A page of the server first: the text and the stand-in are in place before the widget's navigation.
  const view = await session.open("/bench-blank.html");
  await storeText(view.page, key, texts[key]);
  await view.page.addInitScript(standInShell, key);
  await view.page.goto(new URL("/", session.url).href);
  await view.page.waitForFunction(() => window.__benchPainted !== undefined, null, { timeout: 60_000 });
  return view;
}

async function parseMs(page, key) {
  return page.evaluate(async (text) => {
    const times = [];
    for (let i = 0; i < 5; i++) {
      const start = performance.now();
      JSON.parse(text);
      times.push(performance.now() - start);
    }
    return times.sort((a, b) => a - b)[2];
  }, texts[key]);
}

// One press of the month buttons, until React has committed and the new month is laid out.
async function monthStepMs(page) {
  return page.evaluate(async (steps) => {
    const title = () => document.querySelector(".cal-title").textContent;
    const press = async (label) => {
      const before = title();
      const start = performance.now();
      document.querySelector(`.cal-nav button[aria-label="${label}"]`).click();
      while (title() === before) await Promise.resolve();
      void document.body.offsetHeight;
      return performance.now() - start;
    };
    const times = [];
    for (let i = 0; i < steps; i++) times.push(await press("Tháng trước"));
    for (let i = 0; i < steps; i++) times.push(await press("Tháng sau"));
    return times.sort((a, b) => a - b)[Math.floor(times.length / 2)];
  }, MONTH_STEPS);
}

async function quickLogMs(page) {
  await page.locator(".cal-cell.today").click();
  await page.locator(".sheet .quick-btn").first().waitFor();
  return page.evaluate(async () => {
    const rows = () => document.querySelectorAll(".sheet .day-events > li").length;
    const before = rows();
    const button = [...document.querySelectorAll(".sheet .quick-btn")].find((b) => b.textContent.includes("Vệ sinh"));
    const start = performance.now();
    button.click();
    while (rows() === before) await new Promise((resolve) => setTimeout(resolve, 0));
    void document.body.offsetHeight;
    return performance.now() - start;
  });
}

const site = mkdtempSync(path.join(tmpdir(), "mossfern-widget-page-bench-"));
cpSync(PAGE_DIR, site, { recursive: true });
writeFileSync(path.join(site, "bench-blank.html"), "<!doctype html><title>blank</title>");
const texts = {
  large: JSON.stringify(benchDocument({ pets: 20, events: 50_000, today: TODAY })),
  // The same calendar for the selected pet, in a document of 50,000 events and in one of 500.
  monthLarge: JSON.stringify(benchDocument({ pets: 20, events: 50_000, shown: 500, today: TODAY })),
  monthSmall: JSON.stringify(benchDocument({ pets: 20, events: 500, shown: 500, today: TODAY })),
};

// Navigation until painted, less the stand-in's own read of the text (native work in the shell).
async function firstRenderMs(page) {
  return page.evaluate(() => {
    const [start, end] = ["bench-load-start", "bench-load-end"].map((name) => performance.getEntriesByName(name)[0].startTime);
    return window.__benchPainted - (end - start);
  });
}

async function withWidget(session, key, use) {
  const view = await openWidget(session, key);
  try {
    const result = await use(view.page);
    if (view.errors.length > 0) throw new Error(`the page reported: ${view.errors.join("; ")}`);
    return result;
  } finally {
    await view.close();
  }
}

const session = await startSession(site);
try {
  const rounds = [];
  for (let round = 0; round < ROUNDS; round++) {
    const { render, parse, log } = await withWidget(session, "large", async (page) => ({
      render: await firstRenderMs(page),
      parse: await parseMs(page, "large"),
      log: await quickLogMs(page),
    }));
    const monthLarge = await withWidget(session, "monthLarge", monthStepMs);
    const monthSmall = await withWidget(session, "monthSmall", monthStepMs);
    rounds.push({ render, parse, log, monthLarge, monthSmall });
    if (detail) {
      console.error(`first render ${render.toFixed(0)} ms, parse ${parse.toFixed(1)} ms, quick log ${log.toFixed(1)} ms, ` +
        `month step ${monthLarge.toFixed(2)} ms at 50,000 and ${monthSmall.toFixed(2)} ms at 500`);
    }
  }
  console.log(`first_render_vs_parse: ${median(rounds.map((r) => r.render / r.parse)).toFixed(2)}`);
  console.log(`month_switch_50k_vs_500: ${(median(rounds.map((r) => r.monthLarge)) / median(rounds.map((r) => r.monthSmall))).toFixed(2)}`);
  console.log(`quick_log_vs_parse: ${median(rounds.map((r) => r.log / r.parse)).toFixed(2)}`);
} finally {
  await session.close();
  rmSync(site, { recursive: true, force: true });
}
