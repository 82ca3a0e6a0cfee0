// The real program against a bare GTK3 + WebKitGTK window of the same size with default settings
// (bare_webview.cpp), started in turn under the same virtual display. Each start is timed from
// spawning until its window first shows a painted page (seen from outside by map_watch.cpp, the
// same way for both): the widget's main screen with a 20-pet document against the bare page.
// After the start-up work has settled, the private memory (Private_Clean + Private_Dirty of
// /proc/PID/smaps_rollup) of each program with all its web processes is summed, and so is the
// proportional set size, which also depends on whatever else shares pages on the machine.
// A third start in each round shows the widget with 50,000 events, for its first paint alone.
//   node start_bench.mjs PROGRAM BARE_WEBVIEW MAP_WATCH [ROUNDS]
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { benchDocument } from "../../src/widget-document.mjs";
import { descendants } from "../../../tests/shell/harness.mjs";

const [program, bare, watcher] = process.argv.slice(2, 5).map((file) => path.resolve(file));
const rounds = Number(process.argv[5] ?? 7);
const SETTLE_MS = 3000; // the page's start-up work and first save are over by then
const LIMIT_MS = 30_000;
const root = fs.mkdtempSync(path.join(os.tmpdir(), "mossfern-widget-bench-"));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function folders(name) {
  const env = { ...process.env };
  for (const [key, dir] of [["XDG_DATA_HOME", "data"], ["XDG_CACHE_HOME", "cache"], ["XDG_CONFIG_HOME", "config"],
    ["XDG_CONFIG_DIRS", "config-dirs"], ["XDG_RUNTIME_DIR", "run"]]) {
    env[key] = path.join(root, name, dir);
    fs.mkdirSync(env[key], { recursive: true, mode: 0o700 });
  }
  return env;
}

const today = new Date().toLocaleDateString("sv-SE"); // the local day as YYYY-MM-DD
function widgetFolders(name, events) {
  const env = folders(name);
  const dataDir = path.join(env.XDG_DATA_HOME, "com.nimbrel.mossfern");
  fs.mkdirSync(dataDir, { recursive: true });
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), JSON.stringify(benchDocument({ pets: 20, events, today })));
  return env;
}

const realEnv = widgetFolders("real", 2000);
const largeEnv = widgetFolders("large", 50_000);
const bareEnv = folders("bare");

function rollup(pid) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const kb = (key) => Number(new RegExp(`^${key}:\\s+(\\d+) kB`, "m").exec(text)?.[1] ?? 0);
    return { pss: kb("Pss"), uss: kb("Private_Clean") + kb("Private_Dirty") };
  } catch {
    return { pss: 0, uss: 0 };
  }
}

function launch(file, env) {
  const child = spawn(file, [], { env, detached: true, stdio: ["ignore", "ignore", "pipe"] });
  child.stderrText = "";
  child.stderr.on("data", (chunk) => (child.stderrText += chunk));
  child.exited = new Promise((resolve) => child.on("exit", resolve));
  return child;
}

async function stop(child) {
  try {
    process.kill(-child.pid, "SIGKILL");
  } catch {}
  await child.exited;
}

async function until(check, what) {
  const end = Date.now() + LIMIT_MS;
  for (;;) {
    const value = check();
    if (value !== undefined) return value;
    if (Date.now() > end) throw new Error(`${what}: not within ${LIMIT_MS} ms`);
    await sleep(2);
  }
}

// One start: spawn until the window of this title first shows a painted page.
async function startPainted(file, env, title) {
  const watch = spawn(watcher, [title], { stdio: ["ignore", "pipe", "inherit"] });
  const lines = readline.createInterface({ input: watch.stdout });
  let ready = false;
  let painted;
  lines.on("line", (line) => {
    if (line === "ready") ready = true;
    const match = /^painted-unix-ms: (\d+)$/.exec(line);
    if (match) painted = Number(match[1]);
  });
  await until(() => (ready ? true : undefined), "paint watcher");
  const started = Date.now();
  const child = launch(file, env);
  try {
    const at = await until(() => painted ?? (child.exitCode !== null ? null : undefined), `${title} painted`);
    if (at === null) throw new Error(`${title} ended early: ${child.stderrText}`);
    return { child, ms: at - started };
  } finally {
    watch.kill("SIGKILL");
  }
}

async function measure(file, env, title) {
  const { child, ms } = await startPainted(file, env, title);
  try {
    await sleep(SETTLE_MS);
    const memory = descendants(child.pid).map(rollup);
    return { ms, pss: memory.reduce((sum, m) => sum + m.pss, 0), uss: memory.reduce((sum, m) => sum + m.uss, 0) };
  } finally {
    await stop(child);
  }
}

const real = () => measure(program, realEnv, "Mossfern");
const large = () => measure(program, largeEnv, "Mossfern");
const plain = () => measure(bare, bareEnv, "bare webview");

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const range = (values, digits) => `${Math.min(...values).toFixed(digits)}..${Math.max(...values).toFixed(digits)}`;
function report(name, values, digits) {
  console.log(`${name}: ${median(values).toFixed(digits)}`);
  console.log(`${name}_range: ${range(values, digits)}`);
}

try {
  // One start of each first, so that both find their files in the page cache and their folders made.
  await real();
  await plain();
  await large();
  const runs = [];
  for (let i = 0; i < rounds; i++) runs.push({ real: await real(), bare: await plain(), large: await large() });
  report("start_vs_bare_webview", runs.map((r) => r.real.ms / r.bare.ms), 2);
  report("uss_vs_bare_webview", runs.map((r) => r.real.uss / r.bare.uss), 2);
  report("pss_vs_bare_webview", runs.map((r) => r.real.pss / r.bare.pss), 2);
  report("widget_first_paint_ms", runs.map((r) => r.real.ms), 0);
  report("bare_webview_first_paint_ms", runs.map((r) => r.bare.ms), 0);
  report("first_paint_50k_ms", runs.map((r) => r.large.ms), 0);
  report("widget_uss_mb", runs.map((r) => r.real.uss / 1024), 1);
  report("bare_webview_uss_mb", runs.map((r) => r.bare.uss / 1024), 1);
  report("widget_pss_mb", runs.map((r) => r.real.pss / 1024), 1);
  report("bare_webview_pss_mb", runs.map((r) => r.bare.pss / 1024), 1);
} finally {
  fs.rmSync(root, { recursive: true, force: true });
}
