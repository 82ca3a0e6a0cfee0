// Browser test harness: Debian's Chromium driven by playwright-core, a static server for a built
// page folder, and pages opened with the clock, time zone and stored document fixed.
//
//   import { startSession, readStored, waitForStored, seriousViolations, screenshot, PAGE_DIR } from "./harness.mjs";
//
//   const session = await startSession(PAGE_DIR);   // one per test file; `await session.close()` in after()
//   const view = await session.open("/?mobile", {
//     seed: careDocument({ pets }),   // "mossfern-data" before any page script runs: object, or raw text
//     storage: { key: "text" },       // further localStorage keys, set the same way
//     viewport: { width, height },    // default 640×440
//     phone: true,                    // 390×844, touch, mobile viewport, an Android phone's user agent
//     clock: "fixed",                 // "fixed" (default): Date stands at `now`, timers run as usual;
//                                     // "running": Date flows from `now`; "paused": Playwright's
//                                     // page.clock holds time and timers (drive it with runFor,
//                                     // fastForward; an error thrown in a timer then reaches only the
//                                     // console); false: the real clock
//     now: "2026-12-17T09:30:00+07:00", // default NOW
//     context: {},                    // further Playwright context options (deviceScaleFactor, …)
//   });
//   view.page, view.context           // Playwright's page and browser context (own storage per open)
//   view.errors                       // page errors and console errors, as text, in order
//   view.requests                     // every URL the page requested, in order
//   await view.close();
//
//   await readStored(page)             // parsed "mossfern-data", or null when absent
//   await waitForStored(page, (doc) => doc.pets.length === 1)  // polls; the parsed document
//   await seriousViolations(page, ".modal")  // axe-core violations of impact serious or critical
//                                     // (what the design does on purpose is let through: BY_DESIGN)
//   await screenshot(page, "widget-calendar")  // PNG under SCREENS_DIR; its path
//
// The session serves the folder at `session.url` and answers 404 for missing files (no fallback
// to index.html). The seed is written once per page: a reload keeps what the page stored since.
// Folders: PAGE_DIR (MOSSFERN_PAGE_DIR, default dist/page), VIEWS_FIXTURE_DIR
// (MOSSFERN_VIEWS_FIXTURE_DIR, default dist/views-fixture), SCREENS_DIR (MOSSFERN_SCREENS_DIR,
// default dist/screens); relative paths count from the repository root.
import { existsSync, mkdirSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const fromRoot = (dir) => path.resolve(ROOT, dir);

export const PAGE_DIR = fromRoot(process.env.MOSSFERN_PAGE_DIR || "dist/page");
export const VIEWS_FIXTURE_DIR = fromRoot(process.env.MOSSFERN_VIEWS_FIXTURE_DIR || "dist/views-fixture");
export const SCREENS_DIR = fromRoot(process.env.MOSSFERN_SCREENS_DIR || "dist/screens");

export const CHROMIUM = "/usr/bin/chromium";
export const STORAGE_KEY = "mossfern-data";
export const TIME_ZONE = "Asia/Ho_Chi_Minh";
/** The moment every page starts at unless told otherwise: a Thursday morning in Hà Nội time. */
export const NOW = "2026-12-17T09:30:00+07:00";
export const DESKTOP_VIEWPORT = { width: 640, height: 440 };
export const PHONE = {
  viewport: { width: 390, height: 844 },
  hasTouch: true,
  isMobile: true,
  userAgent:
    "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Mobile Safari/537.36",
};

const AXE_PATH = path.join(ROOT, "node_modules/axe-core/axe.min.js");
const SEEDED_FLAG = "harness-seeded";

export async function launchBrowser() {
  if (!existsSync(CHROMIUM)) throw new Error(`missing program ${CHROMIUM}: install the Debian package chromium`);
  // Chromium's sandbox refuses to start as root; users never run the tests that way.
  const asRoot = typeof process.getuid === "function" && process.getuid() === 0;
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: asRoot ? ["--no-sandbox"] : [] });
}

const MIME = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json; charset=utf-8",
  ".map": "application/json; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".jpeg": "image/jpeg",
  ".webp": "image/webp",
  ".gif": "image/gif",
  ".ico": "image/x-icon",
  ".woff2": "font/woff2",
  ".txt": "text/plain; charset=utf-8",
};

/** The file a request path names inside `root`, or undefined when there is none. */
function fileFor(root, urlPath) {
  let relative;
  try {
    relative = decodeURIComponent(urlPath);
  } catch {
    return undefined;
  }
  if (relative.includes("\0")) return undefined;
  let file = path.resolve(root, `.${path.posix.normalize(`/${relative}`)}`);
  if (file !== root && !file.startsWith(root + path.sep)) return undefined;
  if (existsSync(file) && statSync(file).isDirectory()) file = path.join(file, "index.html");
  return existsSync(file) && statSync(file).isFile() ? file : undefined;
}

/** Serves a built folder on a free local port: `{ url, close() }`. */
export async function serveFolder(dir) {
  const root = path.resolve(dir);
  if (!existsSync(path.join(root, "index.html"))) {
    throw new Error(`${root} holds no index.html: build the page first`);
  }
  const server = createServer((request, response) => {
    const file = request.method === "GET" || request.method === "HEAD" ? fileFor(root, new URL(request.url, "http://x").pathname) : undefined;
    if (file === undefined) {
      response.writeHead(404, { "content-type": "text/plain; charset=utf-8" });
      response.end("not found");
      return;
    }
    const body = readFileSync(file);
    response.writeHead(200, {
      "content-type": MIME[path.extname(file).toLowerCase()] ?? "application/octet-stream",
      "content-length": body.length,
      "cache-control": "no-store",
    });
    response.end(request.method === "HEAD" ? undefined : body);
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

// Playwright's own clock runs the page's timers itself and turns an error thrown in one into a
// console message, so the page's "error" listeners never hear of it. Only Date is replaced here;
// the timers stay the browser's own.
function standInDate({ start, flowing }) {
  const RealDate = Date;
  const realStart = RealDate.now();
  const now = () => (flowing ? start + (RealDate.now() - realStart) : start);
  globalThis.Date = new Proxy(RealDate, {
    construct: (target, args, newTarget) => Reflect.construct(target, args.length > 0 ? args : [now()], newTarget),
    apply: () => new RealDate(now()).toString(),
    get: (target, key, receiver) => (key === "now" ? now : Reflect.get(target, key, receiver)),
  });
}

/** Opens `url` in a fresh browser context; see the options at the top of this file. */
export async function openPage(browser, url, options = {}) {
  const { seed, storage = {}, viewport, phone = false, clock = "fixed", now = NOW, context: extra = {} } = options;
  const context = await browser.newContext({
    ...(phone ? PHONE : { viewport: DESKTOP_VIEWPORT }),
    ...(viewport ? { viewport } : {}),
    timezoneId: TIME_ZONE,
    locale: "vi-VN",
    acceptDownloads: true,
    ...extra,
  });
  context.setDefaultTimeout(10_000);
  const page = await context.newPage();
  const errors = [];
  const requests = [];
  page.on("pageerror", (error) => errors.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() !== "error") return;
    // Chromium asks every site for a favicon on its own; the page never names one.
    if (message.location().url.endsWith("/favicon.ico")) return;
    errors.push(`console error: ${message.text()}`);
  });
  page.on("request", (request) => requests.push(request.url()));

  const entries = { ...storage };
  if (seed !== undefined) entries[STORAGE_KEY] = typeof seed === "string" ? seed : JSON.stringify(seed);
  if (Object.keys(entries).length > 0) {
    await page.addInitScript(({ entries, flag }) => {
      if (window !== window.top || sessionStorage.getItem(flag) !== null) return;
      sessionStorage.setItem(flag, "1");
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, { entries, flag: SEEDED_FLAG });
  }
  const start = new Date(now).getTime();
  if (Number.isNaN(start)) throw new Error(`not a moment: ${now}`);
  if (clock === "fixed" || clock === "running") await page.addInitScript(standInDate, { start, flowing: clock === "running" });
  else if (clock === "paused") {
    // Installed clocks run until paused, and pausing cannot go back: start a minute early.
    await page.clock.install({ time: start - 60_000 });
    await page.clock.pauseAt(start);
  }
  else if (clock !== false) throw new Error(`unknown clock mode ${clock}`);

  await page.goto(url);
  return { page, context, errors, requests, close: () => context.close() };
}

/** A browser and a server for one built folder: `{ browser, url, open(path, options), close() }`. */
export async function startSession(dir) {
  const server = await serveFolder(dir);
  let browser;
  try {
    browser = await launchBrowser();
  } catch (error) {
    await server.close();
    throw error;
  }
  return {
    browser,
    url: server.url,
    open: (where = "/", options) => openPage(browser, new URL(where, server.url).href, options),
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

/** The stored care document, parsed, or null when the page has stored none. */
export async function readStored(page) {
  const text = await page.evaluate((key) => localStorage.getItem(key), STORAGE_KEY);
  return text === null ? null : JSON.parse(text);
}

/** Waits until the stored document satisfies `test` (the page saves 300 ms after a change). */
export async function waitForStored(page, test, { timeout = 5_000 } = {}) {
  const until = Date.now() + timeout;
  let doc = null;
  for (;;) {
    doc = await readStored(page);
    if (doc !== null && test(doc)) return doc;
    if (Date.now() > until) {
      throw new Error(`stored document never matched within ${timeout} ms; last: ${JSON.stringify(doc)?.slice(0, 600)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Text colours of the product's theme that fall short of WCAG AA's 4.5:1, kept as designed:
// a colour alone stands for every background, "fg on bg" for that pair only. Any other
// shortfall is reported like every other violation.
export const THEME_CONTRAST = new Set([
  "#80837a", // secondary text
  "#a3a59d", // day numbers of future days
  "#c0565c", // a late feeding status
  "#b9822f", // a feeding status that is due
  "#ffffff on #6f9a4c", // white on the accent: primary buttons, chosen segments
]);

function themeColours(node) {
  const data = node.any.find((check) => check.id === "color-contrast")?.data ?? {};
  return THEME_CONTRAST.has(data.fgColor) || THEME_CONTRAST.has(`${data.fgColor} on ${data.bgColor}`);
}

// Findings that the product's design makes on purpose, each with the elements it concerns.
const BY_DESIGN = {
  "color-contrast": themeColours,
  // A calendar day's label names every logged type; its "+N" counter only abbreviates that list.
  "label-content-name-mismatch": (node) => /^<button[^>]*class="[^"]*\bcal-cell\b/.test(node.html),
};

/**
 * axe-core's violations of impact "serious" or "critical" in the page or under `selector`, each
 * with at most five of its elements; the findings the design makes on purpose (the theme's
 * colours above, the calendar days' labels) are let through unless `byDesign` is false.
 */
export async function seriousViolations(page, selector, { byDesign = true } = {}) {
  // A sheet or layer still sliding in is part transparent, and its colours then read wrong.
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined))));
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ path: AXE_PATH });
  const violations = await page.evaluate(
    async (within) => (await window.axe.run(within ?? document, { resultTypes: ["violations"] })).violations,
    selector,
  );
  return violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => ({ ...v, nodes: byDesign && BY_DESIGN[v.id] ? v.nodes.filter((n) => !BY_DESIGN[v.id](n)) : v.nodes }))
    .filter((v) => v.nodes.length > 0)
    .map((v) => ({ id: v.id, impact: v.impact, help: v.help, nodes: v.nodes.slice(0, 5).map((n) => n.target.join(" ")) }));
}

/**
 * Writes a PNG of the page (or of `options.clip`, `options.fullPage`) as SCREENS_DIR/<name>.png,
 * with running animations taken at their end, as a person sees the screen once it settles.
 */
export async function screenshot(page, name, options = {}) {
  mkdirSync(SCREENS_DIR, { recursive: true });
  const file = path.join(SCREENS_DIR, `${name}.png`);
  await page.screenshot({ animations: "disabled", ...options, path: file });
  return file;
}
