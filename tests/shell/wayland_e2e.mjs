// Window tests of the real program in a Wayland session: Debian's weston on its headless backend,
// its socket in WAYLAND_DISPLAY, once beside the test's X server (as XWayland stands beside the
// compositor on a desktop) and once alone.
import { spawnSync } from "node:child_process";
import { after, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import { cleanUp, drivenPage, kill, requireProgram, scratch, start, visibleWindows, waitFor, workArea } from "./harness.mjs";

after(cleanUp);

const EDGE_MARGIN = 12;
const NOTICE = "mossfern: not on an X server: the window's placement and always-on-top are left to the compositor";

// A compositor of this scenario's own, with its socket in the scenario's runtime folder.
async function startWeston(env) {
  requireProgram("weston");
  const socket = "wayland-mossfern";
  const weston = start("weston", ["--backend=headless-backend.so", "--use-pixman", `--socket=${socket}`,
    "--width=1280", "--height=800", "--idle-time=0"], env);
  const file = path.join(env.XDG_RUNTIME_DIR, socket);
  await waitFor(() => weston.exitCode === null ? fs.existsSync(file) : Promise.reject(new Error(weston.stderrText)),
    15_000, "weston's socket");
  return { weston, socket };
}

// Ends one scenario's programs, so that the next one starts on an empty screen.
async function stop(session, ...children) {
  await session.close();
  for (const child of children) kill(child);
  await Promise.all(children.map((child) => child.exited));
}

function windowState(id) {
  requireProgram("xprop");
  const answer = spawnSync("xprop", ["-id", id, "_NET_WM_STATE"], { encoding: "utf8", timeout: 5000 });
  return (answer.stdout ?? "").split("=")[1]?.split(",").map((atom) => atom.trim()) ?? [];
}

test("beside an X server, a Wayland session's widget runs on X: at the work area's corner with its margin, kept above, without a taskbar entry", async () => {
  const { env } = scratch("wayland-with-x");
  const { weston, socket } = await startWeston(env);
  assert.ok(env.DISPLAY, "the test's X server");
  const { child, driver, session } = await drivenPage({ ...env, WAYLAND_DISPLAY: socket });
  try {
    const [shown] = await waitFor(() => visibleWindows("Mossfern").length === 1 && visibleWindows("Mossfern"), 20_000,
      "the widget on the X screen");
    const area = await workArea(session);
    assert.equal(area.scale, 1);
    assert.deepEqual(shown, {
      id: shown.id,
      x: area.x + area.width - 640 - EDGE_MARGIN,
      y: area.y + area.height - 440 - EDGE_MARGIN,
      width: 640,
      height: 440,
    });
    const state = windowState(shown.id);
    assert.ok(state.includes("_NET_WM_STATE_ABOVE"), state.join(" "));
    assert.ok(state.includes("_NET_WM_STATE_SKIP_TASKBAR"), state.join(" "));
    assert.ok(!child.stderrText.includes(NOTICE), child.stderrText);
  } finally {
    await stop(session, child, driver, weston);
  }
});

// Without an X server, or with GDK_BACKEND set to Wayland by the user (whose choice stands).
test("on Wayland without X, or by the user's own GDK_BACKEND, the program starts, shows its page and says once what the compositor decides", async () => {
  for (const [name, extra] of [["alone", { DISPLAY: "" }], ["chosen", { GDK_BACKEND: "wayland" }]]) {
    const { env } = scratch(`wayland-${name}`);
    const { weston, socket } = await startWeston(env);
    const { child, driver, session } = await drivenPage({ ...env, WAYLAND_DISPLAY: socket, ...extra });
    try {
      await waitFor(async () => (await session.invoke("window|is_visible")).value, 20_000, `${name}: the page shows its window`);
      const title = await session.run(
        `const done = arguments[arguments.length - 1]; done(document.querySelector(".titlebar")?.textContent ?? null);`);
      assert.match(title ?? "", /Mossfern/, name);
      assert.deepEqual(visibleWindows("Mossfern"), [], `${name}: nothing on the X screen`);
      const said = child.stderrText.split("\n").filter((line) => line.includes("compositor"));
      assert.deepEqual(said, [NOTICE], `${name}: ${child.stderrText}`);
      assert.equal(child.exitCode, null, child.stderrText);
    } finally {
      await stop(session, child, driver, weston);
    }
  }
});
