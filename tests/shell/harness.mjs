// Shared pieces of the window tests: scratch folders per scenario, children that are always
// killed at the end, outside programs looked up before use, a WebDriver session on the real
// program, and its web processes found through /proc.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";

export const build = path.resolve(process.env.MOSSFERN_BUILD_DIR ?? "build");
export const program = path.join(build, "src/shell/mossfern");
export const probeProgram = path.join(build, "tests/shell/mossfern-fixture-test");
export const silentNotificationServer = path.join(build, "tests/shell/silent-notification-server");
export const driverProgram = process.env.WEBKIT_WEBDRIVER ?? "/usr/bin/WebKitWebDriver";

let root = null;  // made by the first scratch()
const children = new Set();

// Kills every child still running and removes the scratch folders: `after(cleanUp)` in a test file.
export async function cleanUp() {
  for (const child of children) kill(child);
  await Promise.all([...children].map((child) => child.exited));
  // A program that ended by itself may leave its web processes, in its process group, still
  // writing their caches.
  for (const child of children) {
    try {
      process.kill(-child.pid, "SIGKILL");
    } catch {}
  }
  // A killed web process's helpers may still be leaving their caches.
  if (root) fs.rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}

// The Debian package of each outside program, from the table the check script reads.
function packageOf(name) {
  const table = new URL("../../scripts/programs.txt", import.meta.url);
  for (const line of fs.readFileSync(table, "utf8").split("\n")) {
    const [group, listed, pkg] = line.trim().split(/\s+/);
    if (group && !group.startsWith("#") && listed === name) return pkg;
  }
  return "unknown";
}

function found(name) {
  const runnable = (file) => {
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return fs.statSync(file).isFile();
    } catch {
      return false;
    }
  };
  if (name.includes("/")) return runnable(name);
  return (process.env.PATH ?? "").split(":").some((dir) => dir && runnable(path.join(dir, name)));
}

// Fails the calling test with one line that names the program and its package.
export function requireProgram(name) {
  if (found(name)) return;
  const error = new Error(`missing program: ${name} (Debian package ${packageOf(name)})`);
  error.stack = error.message;
  throw error;
}

export function kill(child, signal = "SIGKILL") {
  if (child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, signal);
  } catch {
    child.kill(signal);
  }
}

// Data, cache, config and runtime folders of one scenario.
export function scratch(name) {
  root ??= fs.mkdtempSync(path.join(os.tmpdir(), "mossfern-window-"));
  const base = path.join(root, name);
  const env = {
    XDG_DATA_HOME: path.join(base, "data"),
    XDG_CACHE_HOME: path.join(base, "cache"),
    XDG_CONFIG_HOME: path.join(base, "config"),
    XDG_CONFIG_DIRS: path.join(base, "config-dirs"),
    XDG_RUNTIME_DIR: path.join(base, "run"),
  };
  for (const dir of Object.values(env)) fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  const dataDir = path.join(env.XDG_DATA_HOME, "com.nimbrel.mossfern");
  fs.mkdirSync(dataDir, { recursive: true });
  return { env: { ...process.env, ...env }, dataDir };
}

// `input: "pipe"` leaves the child's standard input open for the test to write to.
export function start(file, args, env, { input = "ignore" } = {}) {
  const child = spawn(file, args, { env, detached: true, stdio: [input, "pipe", "pipe"] });
  children.add(child);
  child.stdoutText = "";
  child.stderrText = "";
  child.stdout.on("data", (chunk) => (child.stdoutText += chunk));
  child.stderr.on("data", (chunk) => (child.stderrText += chunk));
  child.exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
  return child;
}

export function within(promise, ms, what) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no result within ${ms} ms`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function waitFor(check, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what}: not within ${ms} ms`);
    await sleep(50);
  }
}

function commandOf(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "";
  }
}

/** The pid itself and every process descended from it, read from /proc. */
export function descendants(pid) {
  const parents = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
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

// The living web processes (the page's renderers) started by the program with this pid.
export function webProcesses(pid) {
  return descendants(pid).filter((p) => p !== pid && commandOf(p).startsWith("WebKitWebProces"));
}

// A JSON file's value, or undefined while it is missing or half written.
export function readJson(file) {
  try {
    return JSON.parse(fs.readFileSync(file, "utf8"));
  } catch {
    return undefined;
  }
}

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export async function webdriver(port, method, route, body, ms = 30_000) {
  const response = await fetch(`http://127.0.0.1:${port}${route}`, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(ms),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`${method} ${route}: ${JSON.stringify(answer)}`);
  return answer.value;
}

// The real program (or another copy of it) with remote automation, and WebKit's driver pointed at it. `connect()` opens a
// WebDriver session on the running program; a session ends when the page's web process dies, so
// after that the old one is closed and a new one connected. `file` is the program to start (an
// installed copy, say); `launcher` is a command line that starts it in its stead (it must end by
// running the program with the arguments it gets).
export async function startDriven(env, launcher = [], file = program) {
  requireProgram(driverProgram);
  const inspector = await freePort();
  const [first, ...args] = [...launcher, file, "--automation"];
  const child = start(first, args, { ...env, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspector}` });
  const port = await freePort();
  const driver = start(driverProgram, [`--port=${port}`, `--target=127.0.0.1:${inspector}`], env);
  return { child, driver, connect: (ms = 20_000) => connect(port, inspector, ms) };
}

// The real program with a WebDriver session, once its page answers through the bridge.
export async function drivenPage(env, file = program) {
  const driven = await startDriven(env, [], file);
  const session = await driven.connect(30_000);
  await waitFor(async () => (await session.invoke("load_data", {}, 10_000)).value, 30_000, "the page answers");
  return { ...driven, session };
}

async function connect(port, inspector, ms) {
  const end = Date.now() + ms;
  let session;
  let last = "";
  while (!session) {
    if (Date.now() > end) throw new Error(`no WebDriver session within ${ms} ms: ${last}`);
    try {
      session = await webdriver(port, "POST", "/session", {
        capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { targetAddress: `127.0.0.1:${inspector}` } } },
      });
    } catch (error) {
      last = String(error);
      await sleep(50);
    }
  }
  const id = session.sessionId;
  const run = (script, ms) => webdriver(port, "POST", `/session/${id}/execute/async`, { script, args: [] }, ms);
  return {
    run,
    // A call through the page's bridge: {value}, {error}, or {bridge: "undefined"} without one.
    invoke(name, args = {}, ms) {
      return run(
        `const done = arguments[arguments.length - 1];
         if (typeof window.mossfernShell !== "object") { done({ bridge: typeof window.mossfernShell }); return; }
         window.mossfernShell.invoke(${JSON.stringify(name)}, ${JSON.stringify(args)})
           .then((value) => done({ value }), (error) => done({ error: String(error) }));`,
        ms,
      );
    },
    // Presses the first element that matches as a person would, once it is there and can be pressed.
    async click(css, ms = 15_000) {
      let last = "";
      await waitFor(async () => {
        try {
          const found = await webdriver(port, "POST", `/session/${id}/element`, { using: "css selector", value: css });
          await webdriver(port, "POST", `/session/${id}/element/${Object.values(found)[0]}/click`, {});
          return true;
        } catch (error) {
          last = String(error);
          return false;
        }
      }, ms, `pressing ${css}`).catch((error) => {
        throw new Error(`${error.message}: ${last}`);
      });
    },
    // Real key and pointer input, as WebDriver's actions give it (W3C input sources).
    actions: (sources) => webdriver(port, "POST", `/session/${id}/actions`, { actions: sources }),
    close: () => webdriver(port, "DELETE", `/session/${id}`, undefined, 5000).catch(() => {}),
  };
}

// The page's own work area: the current monitor's, else the first one's (physical pixels).
export async function workArea(session) {
  const { value: current } = await session.invoke("window|current_monitor");
  const { value: monitors } = await session.invoke("window|available_monitors");
  const monitor = current ?? monitors[0];
  return { ...monitor.workArea.position, ...monitor.workArea.size, scale: monitor.scaleFactor };
}

function xdotool(...args) {
  requireProgram("xdotool");
  const answer = spawnSync("xdotool", args, { encoding: "utf8", timeout: 10_000 });
  return answer.status === 0 ? answer.stdout : "";
}

// Mapped windows with this exact name, with their places and sizes. xdotool matches names
// without regard to case, so "Mossfern" (the window, the XEmbed icon) and "mossfern" (the tray
// menu) are told apart here.
export function visibleWindows(name) {
  return xdotool("search", "--onlyvisible", "--name", `^${name}$`)
    .split("\n")
    .filter((id) => id && xdotool("getwindowname", id).trim() === name)
    .map((id) => {
      const shape = Object.fromEntries(
        xdotool("getwindowgeometry", "--shell", id)
          .split("\n")
          .filter(Boolean)
          .map((line) => line.split("=")),
      );
      return { id, x: Number(shape.X), y: Number(shape.Y), width: Number(shape.WIDTH), height: Number(shape.HEIGHT) };
    });
}

// A system tray in the top right corner of the virtual screen, for the program's tray icon.
export async function startTrayHost(env) {
  requireProgram("trayer");
  const tray = start("trayer", ["--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "100",
    "--heighttype", "pixel", "--height", "30"], env);
  await waitFor(() => xdotool("search", "--name", "^panel$").trim(), 10_000, "tray host");
  return tray;
}

// Opens the tray icon's menu with a right click and chooses its last item ("Thoát Mossfern").
export async function chooseLastTrayItem() {
  await chooseTrayItemFromBottom(1);
}

// Opens the tray icon's menu with a right click and chooses the item `place` steps up from its
// bottom (1: "Thoát Mossfern", 2: "Khởi động cùng Windows"; the separator is passed over).
export async function chooseTrayItemFromBottom(place) {
  const panel = xdotool("search", "--name", "^panel$").trim().split("\n")[0];
  const shape = Object.fromEntries(xdotool("getwindowgeometry", "--shell", panel).trim().split("\n").map((l) => l.split("=")));
  // The one icon sits at the panel's right end.
  const x = Number(shape.X) + Number(shape.WIDTH) - 13;
  const y = Number(shape.Y) + Math.floor(Number(shape.HEIGHT) / 2);
  xdotool("mousemove", String(x), String(y), "click", "3");
  // The menu is a popup window named after the program.
  await waitFor(() => visibleWindows("mossfern").some((w) => w.height > 50), 5000, "tray menu");
  xdotool("key", ...Array(place).fill("Up"), "Return");
}
