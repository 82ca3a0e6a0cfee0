// The real program against a bare GTK3 + WebKitGTK window of the same size (bare_webview.cpp),
// started in turn under the same virtual display: time from spawning until the widget's window is
// shown with a 20-pet document (seen by map_watch.cpp) against the time until the bare page has
// loaded, and the summed proportional set size of each program with its web processes.
//   node start_bench.mjs PROGRAM BARE_WEBVIEW MAP_WATCH [ROUNDS]
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { benchDocument } from "../../src/widget-document.mjs";
import { descendants } from "../../../tests/shell/harness.mjs";

const [program, bare, watcher] = process.argv.slice(2, 5).map((file) => path.resolve(file));
const rounds = Number(process.argv[5] ?? 5);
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

const realEnv = folders("real");
const bareEnv = folders("bare");
const dataDir = path.join(realEnv.XDG_DATA_HOME, "com.nimbrel.mossfern");
fs.mkdirSync(dataDir, { recursive: true });
const today = new Date().toLocaleDateString("sv-SE"); // the local day as YYYY-MM-DD
fs.writeFileSync(path.join(dataDir, "mossfern.json"), JSON.stringify(benchDocument({ pets: 20, events: 2000, today })));

function pssKb(pid) {
  try {
    const match = /^Pss:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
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

// One start of the real program: spawn until its window is mapped.
async function startReal() {
  const watch = spawn(watcher, ["Mossfern"], { stdio: ["ignore", "pipe", "inherit"] });
  const lines = readline.createInterface({ input: watch.stdout });
  let ready = false;
  let mapped;
  lines.on("line", (line) => {
    if (line === "ready") ready = true;
    const match = /^mapped-unix-ms: (\d+)$/.exec(line);
    if (match) mapped = Number(match[1]);
  });
  await until(() => (ready ? true : undefined), "map watcher");
  const started = Date.now();
  const child = launch(program, realEnv);
  try {
    const at = await until(() => mapped ?? (child.exitCode !== null ? null : undefined), "widget shown");
    if (at === null) throw new Error(`the program ended early: ${child.stderrText}`);
    return { child, ms: at - started };
  } finally {
    watch.kill("SIGKILL");
  }
}

async function startBare() {
  const started = Date.now();
  const child = launch(bare, bareEnv);
  const at = await until(() => {
    const match = /loaded-unix-ms: (\d+)/.exec(child.stderrText);
    if (match) return Number(match[1]);
    return child.exitCode !== null ? null : undefined;
  }, "bare page loaded");
  if (at === null) throw new Error(`the bare window ended early: ${child.stderrText}`);
  return { child, ms: at - started };
}

async function measure(start) {
  const { child, ms } = await start();
  try {
    await sleep(SETTLE_MS);
    const pss = descendants(child.pid).reduce((sum, pid) => sum + pssKb(pid), 0);
    return { ms, pss };
  } finally {
    await stop(child);
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

try {
  // One start of each first, so that both find their files in the page cache and their folders made.
  await measure(startReal);
  await measure(startBare);
  const pairs = [];
  for (let i = 0; i < rounds; i++) pairs.push({ real: await measure(startReal), bare: await measure(startBare) });
  console.log(`start_vs_bare_webview: ${median(pairs.map((p) => p.real.ms / p.bare.ms)).toFixed(2)}`);
  console.log(`pss_vs_bare_webview: ${median(pairs.map((p) => p.real.pss / p.bare.pss)).toFixed(2)}`);
  console.log(`widget_start_ms: ${median(pairs.map((p) => p.real.ms))}`);
  console.log(`bare_webview_start_ms: ${median(pairs.map((p) => p.bare.ms))}`);
  console.log(`widget_pss_mb: ${(median(pairs.map((p) => p.real.pss)) / 1024).toFixed(1)}`);
  console.log(`bare_webview_pss_mb: ${(median(pairs.map((p) => p.bare.pss)) / 1024).toFixed(1)}`);
} finally {
  fs.rmSync(root, { recursive: true, force: true });
}
