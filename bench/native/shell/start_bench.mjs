// Start-up time and memory of the real program: from spawning it to the page's first call
// through the bridge, then the resident memory of the program and all its web processes.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { descendants } from "../../../tests/shell/harness.mjs";

const program = path.resolve(process.argv[2] ?? "build/src/shell/mossfern");
// Used for the start-up time only when the built page makes no call of its own.
const probeProgram = process.argv[3] ? path.resolve(process.argv[3]) : null;
const root = fs.mkdtempSync(path.join(os.tmpdir(), "mossfern-bench-"));
const env = { ...process.env, MOSSFERN_REPORT_FIRST_CALL: "1" };
for (const [key, dir] of [["XDG_DATA_HOME", "data"], ["XDG_CACHE_HOME", "cache"], ["XDG_CONFIG_HOME", "config"],
  ["XDG_CONFIG_DIRS", "config-dirs"], ["XDG_RUNTIME_DIR", "run"]]) {
  env[key] = path.join(root, dir);
  fs.mkdirSync(env[key], { recursive: true, mode: 0o700 });
}

function rssKb(pid) {
  try {
    const match = /VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function launch(file, runEnv) {
  const run = { started: Date.now(), firstCall: null, stderr: "" };
  run.child = spawn(file, [], { env: runEnv, detached: true, stdio: ["ignore", "ignore", "pipe"] });
  run.child.stderr.on("data", (chunk) => {
    run.stderr += chunk;
    const match = /first-call-unix-ms: (\d+)/.exec(run.stderr);
    if (match && run.firstCall === null) run.firstCall = Number(match[1]);
  });
  return run;
}

async function firstCallMs(run, limitMs) {
  const end = Date.now() + limitMs;
  while (run.firstCall === null && Date.now() < end && run.child.exitCode === null) await sleep(5);
  return run.firstCall === null ? null : run.firstCall - run.started;
}

function stop(run) {
  try {
    process.kill(-run.child.pid, "SIGKILL");
  } catch {}
}

const real = launch(program, env);
try {
  const ms = await firstCallMs(real, 20_000);
  await sleep(1500);  // let the page settle before measuring memory
  const total = descendants(real.child.pid).reduce((sum, pid) => sum + rssKb(pid), 0);
  stop(real);
  if (ms !== null) {
    console.log(`start_to_first_command_ms: ${ms}`);
  } else if (probeProgram) {
    fs.rmSync(env.XDG_RUNTIME_DIR, { recursive: true, force: true });
    fs.mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
    const probe = launch(probeProgram, env);
    const probeMs = await firstCallMs(probe, 20_000);
    stop(probe);
    console.log(`start_to_first_command_ms: ${probeMs ?? "n/a"} (probe page: the built page made no call)`);
  } else {
    console.log("start_to_first_command_ms: n/a (the built page made no call within 20 s)");
  }
  console.log(`rss_total_mb: ${(total / 1024).toFixed(1)}`);
} finally {
  stop(real);
  fs.rmSync(root, { recursive: true, force: true });
}
