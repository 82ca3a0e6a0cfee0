// A seeded random run through the desktop widget in Chromium: at every step it looks at what a
// person could press or type into right now (enabled controls that are on top at their centre),
// picks one and uses it; file choosers get generated care files or pictures. After every
// `checkEvery` actions and at the end it checks that no page error was raised, that the stored
// document reads back through the page's own normalizeCareDocument unchanged and without
// duplicate ids, that every live event names a live pet, and that the widget still answers a press.
//
//   import { randomRun } from "./random-run.mjs";
//   await randomRun(session, { seed: 7, actions: 300 });   // throws with the seed and the last steps
//
// As a program (scripts/random-run): node tests/browser/random-run.mjs [--seed N] [--actions N] [--verbose]
import path from "node:path";
import { fileURLToPath } from "node:url";
import { rolldown } from "rolldown";
import { ANSWERED, careDocument, day, event, pet, task, TODAY } from "./fixtures.mjs";
import { PAGE_DIR, ROOT, screenshot, startSession, STORAGE_KEY } from "./harness.mjs";

/** A small fast generator of numbers in [0, 1), the same sequence for the same seed. */
export function seededRandom(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function chooser(random) {
  const int = (n) => Math.floor(random() * n);
  const pick = (list) => list[int(list.length)];
  const chance = (p) => random() < p;
  const weighted = (table) => {
    let total = 0;
    for (const [, w] of table) total += w;
    let at = random() * total;
    for (const [value, w] of table) if ((at -= w) < 0) return value;
    return table[table.length - 1][0];
  };
  return { int, pick, chance, weighted };
}

// The page's own document rules, bundled once and added to each page the run opens.
let documentRules;
async function documentRulesScript() {
  if (!documentRules) {
    const bundle = await rolldown({ input: path.join(ROOT, "web/data/document.ts"), platform: "browser", logLevel: "silent" });
    const { output } = await bundle.generate({ format: "iife", name: "__mossfernDocumentRules" });
    await bundle.close();
    documentRules = output[0].code;
  }
  return documentRules;
}

const TEXTS = [
  "Mochi", "Bơ", "Rùa con", "Tí", "  có khoảng trắng  ", "", " ", "😺🐍", "Đặc biệt: <b>&amp;</b> \"'`",
  "x".repeat(300), "1,5", "0", "-3", "12.5", "chuột", "dế", "Thay nước", "Ghi chú dài ".repeat(20), "\\n\\t", "null",
];
const NUMBERS = ["", "0", "1", "2", "7", "-1", "1,5", "2.25", "1e3", "99999999", "0.0001", "30", "820"];

function fieldValue(c, type) {
  switch (type) {
    case "number":
      return c.pick(NUMBERS);
    case "date":
      return c.chance(0.1) ? "" : day(c.int(900) - 800);
    case "time":
      return c.chance(0.1) ? "" : `${String(c.int(24)).padStart(2, "0")}:${String(c.int(60)).padStart(2, "0")}`;
    default:
      return c.chance(0.15) ? String(c.int(1000)) : c.pick(TEXTS);
  }
}

// A 1×1 PNG, and bytes that only claim to be a picture.
const PICTURE = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==",
  "base64",
);

/** A care file to import: a changed copy of what is stored, a document of its own, or a damaged one. */
function importFile(c, stored, now) {
  const kind = c.weighted([["changed", 5], ["fresh", 2], ["damaged", 2]]);
  if (kind === "damaged") {
    const text = c.pick([
      "{", "", "[]", "null", '{"pets":[]}', '{"pets":{},"events":[]}', JSON.stringify({ ...careDocument(), version: 4 }),
      "\u0000\u0001binary", '{"pets":[{"id":1}],"events":[{"nope":true}],"tasks":"x"}',
    ]);
    return { name: "hong.json", text };
  }
  // Strictly newer than anything stored, so the file's changes win a merge without ties.
  let newest = now;
  for (const list of [stored?.pets, stored?.events, stored?.tasks]) {
    for (const record of list ?? []) {
      const at = Date.parse(record.updatedAt);
      if (at > newest) newest = at;
    }
  }
  const stamp = new Date(newest + 1000).toISOString();
  const doc = kind === "fresh" || !stored ? careDocument({ settings: {} }) : structuredClone({ ...stored, settings: {} });
  doc.tasks ??= [];
  const livePets = doc.pets.filter((p) => !p.deleted);
  for (const p of livePets) {
    if (c.chance(0.3)) Object.assign(p, { name: `${p.name} (nhập)`, updatedAt: stamp });
    if (c.chance(0.15)) {
      // A removed pet takes all its events with it, as the widget does.
      Object.assign(p, { deleted: true, updatedAt: stamp });
      for (const e of doc.events) if (e.petId === p.id && !e.deleted) Object.assign(e, { deleted: true, updatedAt: stamp });
    }
  }
  for (let i = c.int(3); i > 0; i--) {
    const newcomer = pet({ name: c.pick(["Nhập", "Khách", "Mới"]), species: c.pick(["snake", "cat", "turtle", "frog"]), updatedAt: stamp });
    doc.pets.push(newcomer);
    for (let j = c.int(6); j > 0; j--) {
      doc.events.push(event(newcomer, day(-c.int(60)), c.pick(["fed", "poop", "shed", "weight", "note"]), { updatedAt: stamp, value: 100 + j }));
    }
    if (c.chance(0.5)) doc.tasks.push(task(newcomer, { name: "Nhập việc", everyDays: 1 + c.int(10), updatedAt: stamp }));
  }
  return { name: kind === "fresh" ? "moi.json" : "sao-luu.json", text: JSON.stringify(doc) };
}

/** Where the run starts: an empty widget, a first run with the statistics question, or a few pets. */
function startDocument(c) {
  const kind = c.weighted([["pets", 6], ["empty", 1], ["first-run", 1]]);
  if (kind === "empty") return careDocument();
  const mochi = pet({ name: "Mochi", species: "snake", prey: "chuột", feedIntervalDays: 7 });
  const bo = pet({ name: "Bơ", species: "turtle" });
  const doc = careDocument({
    pets: [mochi, bo],
    events: [
      event(mochi, day(-9), "fed", { text: "chuột" }),
      event(mochi, day(-2), "fed", { text: "chuột" }),
      event(mochi, day(-1), "shed"),
      event(mochi, TODAY, "weight", { value: 820 }),
      event(bo, day(-4), "poop"),
    ],
    tasks: [task(mochi, { name: "Thay nước", everyDays: 3, startDate: day(-6) })],
    settings: kind === "first-run" ? {} : ANSWERED,
  });
  return doc;
}

/** Adds the page's own document rules to an open page, for `storedFaults`. */
export async function addDocumentRules(page) {
  await page.addScriptTag({ content: await documentRulesScript() });
}

// What a person could use right now: every enabled control that is on top at its centre.
const CONTROLS = "button, input, textarea, select, [role=tab], [role=button], [role=checkbox], [role=switch], .cal-cell, a[href], label";

function usableNow(elements) {
  return elements.map((el) => {
    if (el.disabled || el.getAttribute("aria-disabled") === "true" || el.closest("[inert]")) return null;
    const r = el.getBoundingClientRect();
    if (r.width < 2 || r.height < 2) return null;
    const x = r.left + r.width / 2;
    const y = r.top + r.height / 2;
    if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) return null;
    const hit = document.elementFromPoint(x, y);
    const labelled = el.labels ? [...el.labels].some((l) => l.contains(hit)) : false;
    if (!hit || !(el === hit || el.contains(hit) || labelled)) return null;
    const tag = el.tagName.toLowerCase();
    const type = tag === "input" ? (el.type || "text") : tag;
    const name = (el.getAttribute("aria-label") || el.title || el.textContent || el.name || "").replace(/\s+/g, " ").trim().slice(0, 40);
    const field = (tag === "input" && !["checkbox", "radio", "button", "submit", "file", "range", "color"].includes(type)) || tag === "textarea";
    return { x, y, tag, type, name, field, day: el.classList.contains("cal-cell") };
  });
}

async function settle(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
}

/**
 * Checks the stored document with the page's own rules (added to the page by `addDocumentRules`);
 * a list of faults, empty when sound.
 */
export async function storedFaults(page) {
  return page.evaluate((key) => {
    const faults = [];
    const text = localStorage.getItem(key);
    if (text === null) return faults;
    let parsed;
    try {
      parsed = JSON.parse(text);
    } catch (error) {
      return [`stored text is not JSON: ${error.message}`];
    }
    let doc;
    try {
      doc = window.__mossfernDocumentRules.normalizeCareDocument(parsed);
    } catch (error) {
      return [`normalizeCareDocument refused the stored document: ${error.message}`];
    }
    const canonical = (value) =>
      JSON.stringify(value, (_, v) => (v && typeof v === "object" && !Array.isArray(v) ? Object.fromEntries(Object.entries(v).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) : v));
    for (const list of ["pets", "events", "tasks"]) {
      const before = parsed[list] ?? [];
      const after = doc[list];
      if (before.length !== after.length) faults.push(`${list}: ${before.length - after.length} stored records are dropped when read back`);
      else {
        for (let i = 0; i < after.length; i++) {
          if (canonical(before[i]) !== canonical(after[i])) {
            faults.push(`${list}[${i}] changes when read back: ${canonical(before[i]).slice(0, 300)} -> ${canonical(after[i]).slice(0, 300)}`);
            break;
          }
        }
      }
      const ids = new Set();
      for (const record of after) {
        if (ids.has(record.id)) faults.push(`${list}: id ${record.id} stored twice`);
        ids.add(record.id);
      }
    }
    const isDeleted = window.__mossfernDocumentRules.isDeleted;
    const livePets = new Set(doc.pets.filter((p) => !isDeleted(p)).map((p) => p.id));
    const orphans = doc.events.filter((e) => !isDeleted(e) && !livePets.has(e.petId));
    if (orphans.length > 0) faults.push(`${orphans.length} live events name no live pet, e.g. ${JSON.stringify(orphans[0])}`);
    return faults;
  }, STORAGE_KEY);
}

/** Closes what is open (as a person would) and presses the pin button twice: its look must follow. */
async function answersPress(page) {
  for (let i = 0; i < 4; i++) {
    const pin = page.locator(".titlebar .icon-btn").nth(1);
    const onTop = await pin.evaluate((el) => {
      const r = el.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return hit && el.contains(hit) ? el.classList.contains("active") : null;
    });
    if (onTop !== null) {
      for (const expected of [!onTop, onTop]) {
        await pin.click();
        try {
          await page.waitForFunction(
            ([el, want]) => el.classList.contains("active") === want, [await pin.elementHandle(), expected], { timeout: 3000 });
        } catch {
          return "the pin button did not change its look when pressed";
        }
      }
      return null;
    }
    const consent = page.getByRole("dialog", { name: "Thống kê ẩn danh", exact: true });
    if (await consent.count()) await consent.getByRole("button", { name: "Không", exact: true }).click();
    else await page.keyboard.press("Escape");
    await settle(page);
  }
  return "the title bar stayed covered after four presses of Escape";
}

/**
 * Runs `actions` random actions on a fresh widget page of `session` (a harness session on the
 * built page). Resolves with counts of what was done; rejects with the seed, the fault and the
 * last steps when a check fails.
 */
export async function randomRun(session, { seed, actions = 300, checkEvery = 100, log = () => {}, verbose = false }) {
  const random = seededRandom(seed);
  const c = chooser(random);
  const view = await session.open("/", { seed: startDocument(c), clock: "running" });
  const { page } = view;
  const steps = [];
  const done = {};
  const startUrl = page.url();
  try {
    await addDocumentRules(page);
    await page.locator(".widget").waitFor();
    page.on("dialog", (box) => void (c.chance(0.5) ? box.accept() : box.dismiss()).catch(() => {}));
    // Files come from a stream of their own, and each chooser is answered before the next action,
    // so a seed replays the same run.
    const files = chooser(seededRandom(seed ^ 0x5bd1e995));
    const note = (line) => {
      steps.push(line);
      if (verbose) log(line);
    };
    let answering = Promise.resolve();
    page.on("filechooser", (picker) => {
      answering = answering.then(() => answerChooser(picker)).catch((error) => note(`  (file chooser: ${error.message})`));
    });
    const answerChooser = async (picker) => {
      const accept = (await picker.element().getAttribute("accept")) ?? "";
      if (accept.includes("image")) {
        const broken = files.chance(0.2);
        await picker.setFiles({ name: broken ? "hong.png" : "anh.png", mimeType: "image/png", buffer: broken ? Buffer.from("not a picture") : PICTURE });
        note(`  (chose a ${broken ? "broken " : ""}picture)`);
        return;
      }
      // The page saves 300 ms after a change: the file is made from the document as it stands now.
      await page.waitForTimeout(400);
      const text = await page.evaluate((key) => localStorage.getItem(key), STORAGE_KEY);
      const file = importFile(files, text === null ? null : JSON.parse(text), await page.evaluate(() => Date.now()));
      await picker.setFiles({ name: file.name, mimeType: "application/json", buffer: Buffer.from(file.text) });
      note(`  (chose ${file.name}, ${file.text.length} characters)`);
    };

    const check = async (at) => {
      await page.waitForTimeout(400); // the page saves 300 ms after the last change
      const faults = view.errors.map((e) => `raised: ${e}`);
      if (page.url() !== startUrl) faults.push(`the page left ${startUrl} for ${page.url()}`);
      faults.push(...(await storedFaults(page)));
      const unanswered = await answersPress(page);
      if (unanswered) faults.push(unanswered);
      if (faults.length > 0) {
        const shot = await screenshot(page, `random-run-${seed}-fault`).catch(() => "no screenshot");
        throw new Error(
          `random run (seed ${seed}) failed after ${at} actions:\n  ${faults.join("\n  ")}\nlast steps:\n${steps.slice(-25).join("\n")}\nscreenshot: ${shot}`,
        );
      }
      log(`seed ${seed}: ${at} actions, checks passed`);
    };

    for (let n = 1; n <= actions; n++) {
      const handles = await page.$$(CONTROLS);
      const usable = (await page.evaluate(usableNow, handles))
        .map((info, i) => (info ? { ...info, handle: handles[i] } : null))
        .filter(Boolean);
      const fields = usable.filter((u) => u.field);
      const days = usable.filter((u) => u.day);
      const selects = usable.filter((u) => u.tag === "select");
      const presses = usable.filter((u) => !u.field && u.tag !== "select");
      const kind = c.weighted([
        ["press", presses.length ? 50 : 0],
        ["day", days.length ? 8 : 0],
        ["type", fields.length ? 25 : 0],
        ["select", selects.length ? 3 : 0],
        ["Escape", 5],
        ["Enter", 4],
        ["Tab", 2],
        ["scroll", 3],
      ]);
      let step;
      try {
        if (kind === "press" || kind === "day") {
          const target = c.pick(kind === "day" ? days : presses);
          step = `press ${target.tag}${target.type !== target.tag ? `[${target.type}]` : ""} "${target.name}"`;
          await page.mouse.click(target.x, target.y);
        } else if (kind === "type") {
          const target = c.pick(fields);
          const value = fieldValue(c, target.type);
          step = `type ${JSON.stringify(value.slice(0, 40))} into ${target.type} "${target.name}"`;
          if (target.type === "text" || target.type === "textarea" || target.type === "search") {
            if (c.chance(0.5)) {
              await page.mouse.click(target.x, target.y);
              await page.keyboard.press("ControlOrMeta+a");
              await page.keyboard.type(value);
            } else await target.handle.fill(value, { timeout: 2000 });
          } else await target.handle.fill(value, { timeout: 2000 });
        } else if (kind === "select") {
          const target = c.pick(selects);
          const options = await target.handle.evaluate((el) => [...el.options].map((o) => o.value));
          const value = c.pick(options);
          step = `choose ${JSON.stringify(value)} in "${target.name}"`;
          await target.handle.selectOption(value, { timeout: 2000 });
        } else if (kind === "scroll") {
          const x = c.int(640);
          const y = c.int(440);
          const dy = c.pick([-400, -120, 120, 400]);
          step = `scroll ${dy} at ${x},${y}`;
          await page.mouse.move(x, y);
          await page.mouse.wheel(0, dy);
        } else {
          step = `key ${kind}`;
          await page.keyboard.press(kind);
        }
      } catch (error) {
        // A control that went away between looking and pressing, a value a field refuses.
        step = `${step ?? kind} (not done: ${error.message.split("\n")[0]})`;
      }
      for (const h of handles) void h.dispose().catch(() => {});
      steps.push(`${n}. ${step}`);
      if (verbose) log(steps[steps.length - 1]);
      done[kind] = (done[kind] ?? 0) + 1;
      await settle(page);
      await answering;
      if (n % checkEvery === 0 || n === actions) await check(n);
    }
    const stored = await page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? "null"), STORAGE_KEY);
    const count = (list = []) => `${list.filter((r) => !r.deleted).length}+${list.filter((r) => r.deleted).length} removed`;
    const kept = stored ? { pets: count(stored.pets), events: count(stored.events), tasks: count(stored.tasks) } : {};
    return { done, kept };
  } finally {
    await view.close();
  }
}

function argument(name, fallback) {
  const at = process.argv.indexOf(name);
  if (at < 0) return fallback;
  const value = Number(process.argv[at + 1]);
  if (!Number.isInteger(value) || value < 0) throw new Error(`${name} takes a whole number`);
  return value;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const seed = argument("--seed", Math.floor(Math.random() * 2 ** 31));
  const actions = argument("--actions", 2000);
  console.log(`random run: seed ${seed}, ${actions} actions, page ${PAGE_DIR}`);
  const session = await startSession(PAGE_DIR);
  try {
    const verbose = process.argv.includes("--verbose");
    const { done, kept } = await randomRun(session, { seed, actions, verbose, log: (line) => console.log(line) });
    const list = (o) => Object.entries(o).map(([k, v]) => `${k} ${v}`).join(", ");
    console.log(`done: ${list(done)}\nstored: ${list(kept)}`);
  } catch (error) {
    console.error(error.message);
    process.exitCode = 1;
  } finally {
    await session.close();
  }
}
