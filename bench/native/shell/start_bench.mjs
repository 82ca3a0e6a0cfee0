// Start-up time and memory of the real program: from spawning it to the page's first call
// through the bridge, then the resident memory of the program and all its web processes.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const program = path.resolve(process.argv[2] ?? "build/src/shell/mossfern");
const root = fs.mkdtempSync(path.join(os.tmpdir(), "mossfern-bench-"));
const env = { ...process.env, MOSSFERN_REPORT_FIRST_CALL: "1" };
for (const [key, dir] of [["XDG_DATA_HOME", "data"], ["XDG_CACHE_HOME", "cache"], ["XDG_CONFIG_HOME", "config"],
  ["XDG_CONFIG_DIRS", "config-dirs"], ["XDG_RUNTIME_DIR", "run"]]) {
  env[key] = path.join(root, dir);
  fs.mkdirSync(env[key], { recursive: true, mode: 0o700 });
}

function descendants(pid) {
  const parents = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      parents.set(Number(entry), ppid);
    } catch {}
  }
  const tree = new Set([pid]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [child, parent] of parents) {
      if (tree.has(parent) && !tree.has(child)) {
        tree.add(child);
        grew = true;
      }
    }
  }
  return [...tree];
}

function rssKb(pid) {
  try {
    const match = /VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

const started = Date.now();
const child = spawn(program, [], { env, detached: true, stdio: ["ignore", "ignore", "pipe"] });
let firstCall = null;
let stderr = "";
child.stderr.on("data", (chunk) => {
  stderr += chunk;
  const match = /first-call-unix-ms: (\d+)/.exec(stderr);
  if (match && firstCall === null) firstCall = Number(match[1]);
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
try {
  const end = Date.now() + 30_000;
  while (firstCall === null && Date.now() < end && child.exitCode === null) await sleep(5);
  console.log(`start_to_first_command_ms: ${firstCall === null ? "n/a (no call within 30 s)" : firstCall - started}`);
  await sleep(1500);  // let the page settle before measuring memory
  const total = descendants(child.pid).reduce((sum, pid) => sum + rssKb(pid), 0);
  console.log(`rss_total_mb: ${(total / 1024).toFixed(1)}`);
} finally {
  try {
    process.kill(-child.pid, "SIGKILL");
  } catch {}
  fs.rmSync(root, { recursive: true, force: true });
}
