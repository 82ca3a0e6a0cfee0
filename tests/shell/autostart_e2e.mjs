// Window test of start at login in the real program: an entry that GNOME's start-up tool switched
// off stays off and unchanged through a start, and the tray's switch turns it back on without
// losing what else the file holds.
import { after, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import {
  chooseTrayItemFromBottom,
  cleanUp,
  drivenPage,
  kill,
  program,
  scratch,
  start,
  startTrayHost,
  visibleWindows,
  waitFor,
  within,
} from "./harness.mjs";
import { startTrayStandIn } from "./tray_standin.mjs";

after(cleanUp);

const gnomeEntry = (exec) => [
  "# Written by the start-up tool",
  "[Desktop Entry]",
  "Type=Application",
  "Name=Mossfern",
  "Name[vi]=Mossfern (tiện ích)",
  "Comment[vi]=Nhật ký chăm sóc thú cưng",
  `Exec="${exec}"`,
  "X-GNOME-Autostart-enabled=false",
  "X-GNOME-Autostart-Delay=10",
  "",
].join("\n");

test("an entry switched off by GNOME's start-up tool stays off and unchanged after a start; the tray's switch turns it on and keeps its other lines", async () => {
  const { env, dataDir } = scratch("gnome-switch-off");
  const entry = path.join(env.XDG_CONFIG_HOME, "autostart", "Mossfern.desktop");
  fs.mkdirSync(path.dirname(entry), { recursive: true });
  const before = gnomeEntry(program);
  fs.writeFileSync(entry, before);
  const writtenAt = fs.statSync(entry).mtimeMs;
  // Not the first start: the program switched itself on once, long ago.
  fs.writeFileSync(path.join(dataDir, "autostart.init"), "1");
  const machineEntry = path.join(env.XDG_CONFIG_DIRS, "autostart", "Mossfern.desktop");

  const tray = await startTrayHost(env);
  const { child, session } = await drivenPage(env);
  try {
    await waitFor(() => visibleWindows("Mossfern").some((w) => w.width === 640), 20_000, "the widget shown");
    assert.equal(fs.readFileSync(entry, "utf8"), before);
    assert.equal(fs.statSync(entry).mtimeMs, writtenAt, "not even written again");
    assert.equal(fs.existsSync(machineEntry), false, "no machine-wide entry either");

    await chooseTrayItemFromBottom(2); // "Khởi động cùng Windows"
    const switchedOn = await waitFor(() => {
      const text = fs.readFileSync(entry, "utf8");
      return text !== before && text;
    }, 10_000, "the entry rewritten");
    const lines = switchedOn.split("\n");
    for (const kept of before.split("\n").filter((line) => !/^(Exec|X-GNOME-Autostart-enabled)=/.test(line))) {
      assert.ok(lines.includes(kept), `kept: ${kept}\n${switchedOn}`);
    }
    assert.ok(lines.includes("X-GNOME-Autostart-enabled=true"), switchedOn);
    assert.ok(lines.includes("Hidden=false"), switchedOn);
    assert.ok(!child.stderrText.includes("autostart toggle failed"), child.stderrText);

    await session.invoke("quit_app").catch(() => {});
    assert.deepEqual(await within(child.exited, 15_000, "quit"), { code: 0, signal: null }, child.stderrText);
  } finally {
    await session.close();
    tray.kill("SIGKILL");
  }
});

test("the tray's start-at-login mark is clear for an entry GNOME's start-up tool switched off", async () => {
  const { env, dataDir } = scratch("gnome-switch-off-mark");
  const entry = path.join(env.XDG_CONFIG_HOME, "autostart", "Mossfern.desktop");
  fs.mkdirSync(path.dirname(entry), { recursive: true });
  fs.writeFileSync(entry, gnomeEntry(program));
  fs.writeFileSync(path.join(dataDir, "autostart.init"), "1");
  const tray = await startTrayStandIn(env);
  const child = start(program, [], env);
  try {
    await tray.next((line) => line.event === "registered", 20_000, "the item registered");
    const mark = async () => (await tray.menu()).find((e) => e.label === "Khởi động cùng Windows")?.checked;
    assert.equal(await mark(), 0);
    await tray.click("Khởi động cùng Windows");
    await waitFor(async () => (await mark()) === 1, 10_000, "the mark ticked by the switch");
    assert.match(fs.readFileSync(entry, "utf8"), /^X-GNOME-Autostart-enabled=true$/m);
  } finally {
    kill(child);
    kill(tray.child);
  }
});
