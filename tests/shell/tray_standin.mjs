// The stand-in tray of the window tests (tests/shell/tray_host_standin.cpp): a StatusNotifierWatcher
// and host on the test's session bus, driven through its standard input and read from its
// JSON lines; and window "main", the XEmbed icon and its menu as seen on the X display.
import { spawnSync } from "node:child_process";
import path from "node:path";

import { build, requireProgram, sleep, start, visibleWindows, waitFor } from "./harness.mjs";

export const trayStandInProgram = path.join(build, "tests/shell/tray-host-standin");

export async function startTrayStandIn(env) {
  requireProgram(trayStandInProgram);
  const child = start(trayStandInProgram, [], env, { input: "pipe" });
  let read = 0;
  const lines = () => child.stdoutText.split("\n").filter(Boolean).map((line) => JSON.parse(line));
  const standIn = {
    child,
    /** Every line so far, whether or not `next` passed it. */
    lines,
    /** The next line from here on that `match` accepts; the lines before it are passed over. */
    async next(match, ms, what) {
      return waitFor(() => {
        if (child.exitCode !== null) throw new Error(`the stand-in tray ended: ${child.stderrText}`);
        const all = lines();
        for (let at = read; at < all.length; ++at) {
          if (match(all[at])) {
            read = at + 1;
            return all[at];
          }
        }
        return undefined;
      }, ms, what);
    },
    /** Sends one command and resolves with its reply ({value} or {error}). */
    async command(text, ms = 15_000) {
      child.stdin.write(`${text}\n`);
      const name = text.split(" ")[0];
      return standIn.next((line) => line.reply === name, ms, `the stand-in's reply to ${text}`);
    },
    /** The exported menu's entries: id, kind, label, check mark as a host reads them. */
    async menu() {
      const { value, error } = await standIn.command("layout");
      if (error) throw new Error(`GetLayout: ${error}`);
      const [, [, , children]] = value;
      return children.map(([id, props]) => ({
        id,
        type: props.type ?? "standard",
        label: props.label,
        toggle: props["toggle-type"],
        checked: props["toggle-state"],
        enabled: props.enabled ?? true,
        visible: props.visible ?? true,
      }));
    },
    async click(label) {
      const entry = (await standIn.menu()).find((e) => e.label === label);
      if (!entry) throw new Error(`no menu entry ${label}`);
      const { error } = await standIn.command(`click ${entry.id}`);
      if (error) throw new Error(`Event clicked on ${label}: ${error}`);
    },
  };
  await standIn.next((line) => line.event === "watching", 10_000, "the stand-in watcher on the bus");
  return standIn;
}

/** Window "main" is viewable on the X screen. */
export const windowShown = () => visibleWindows("Mossfern").some((w) => w.width === 640 && w.height === 440);

/** The XEmbed icon docked in the tray (a small window titled like the program), or undefined. */
export const xembedIcon = () => visibleWindows("Mossfern").find((w) => w.width < 100 && w.height < 100);

/** The XEmbed icon's popup menu is open. */
export const xembedMenuOpen = () => visibleWindows("mossfern").some((w) => w.height > 50);

export function pointer(...steps) {
  requireProgram("xdotool");
  spawnSync("xdotool", steps, { timeout: 10_000 });
}

/**
 * Holds for `ms` while `check` keeps answering true; false as soon as it does not. For what must
 * not happen while a button is held.
 */
export async function holds(check, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (!check()) return false;
    await sleep(50);
  }
  return check();
}
