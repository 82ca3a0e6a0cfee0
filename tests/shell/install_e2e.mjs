// `cmake --install` of the build: into a staging folder for the default prefix, and under a prefix
// of its own from which the installed program is started.
import { spawnSync } from "node:child_process";
import { after, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import { build, cleanUp, drivenPage, program, requireProgram, scratch, start, visibleWindows, waitFor, within } from "./harness.mjs";

after(cleanUp);

const APP_ID = "com.nimbrel.mossfern";

function install(args, env = process.env) {
  requireProgram("cmake");
  const run = spawnSync("cmake", ["--install", build, ...args], { encoding: "utf8", env, timeout: 120_000 });
  assert.equal(run.status, 0, run.stdout + run.stderr);
}

// The [Desktop Entry] keys of a desktop file.
function entryKeys(file) {
  return Object.fromEntries(fs.readFileSync(file, "utf8").split("\n").filter((line) => line.includes("="))
    .map((line) => [line.slice(0, line.indexOf("=")), line.slice(line.indexOf("=") + 1)]));
}

function pngSize(file) {
  const header = fs.readFileSync(file).subarray(0, 24);
  assert.equal(header.subarray(1, 4).toString(), "PNG", file);
  return [header.readUInt32BE(16), header.readUInt32BE(20)];
}

test("installed into a staging folder, the default prefix /usr/local gets the program, its menu entry and its icons in the hicolor theme", () => {
  const { env } = scratch("install-staged");
  const stage = path.join(path.dirname(env.XDG_DATA_HOME), "stage");
  install([], { ...process.env, DESTDIR: stage });
  const prefix = path.join(stage, "usr/local");

  const installed = path.join(prefix, "bin/mossfern");
  assert.ok(fs.statSync(installed).mode & 0o111, "executable");
  assert.equal(fs.statSync(installed).size, fs.statSync(program).size);

  const entry = path.join(prefix, "share/applications", `${APP_ID}.desktop`);
  const keys = entryKeys(entry);
  assert.deepEqual({ Type: keys.Type, Name: keys.Name, Exec: keys.Exec, Icon: keys.Icon, Terminal: keys.Terminal },
    { Type: "Application", Name: "Mossfern", Exec: '"/usr/local/bin/mossfern"', Icon: APP_ID, Terminal: "false" });
  requireProgram("desktop-file-validate");
  const valid = spawnSync("desktop-file-validate", [entry], { encoding: "utf8" });
  assert.equal(valid.status, 0, valid.stdout + valid.stderr);

  const icons = path.join(prefix, "share/icons/hicolor");
  for (const size of [32, 128, 256]) {
    assert.deepEqual(pngSize(path.join(icons, `${size}x${size}/apps/${APP_ID}.png`)), [size, size], `${size}`);
  }
  assert.match(fs.readFileSync(path.join(icons, `scalable/apps/${APP_ID}.svg`), "utf8"), /<svg /);
});

test("run from its install prefix, the program starts at login from there, and its menu entry shows the hidden widget again", async () => {
  const { env } = scratch("install-prefix");
  const prefix = path.join(path.dirname(env.XDG_DATA_HOME), "prefix");
  install(["--prefix", prefix]);
  const installed = path.join(prefix, "bin/mossfern");
  const { session } = await drivenPage(env, installed);
  try {
    await waitFor(() => visibleWindows("Mossfern").some((w) => w.width === 640), 20_000, "the widget shown");
    // The first start switched start at login on, in whichever place it may write.
    const places = [env.XDG_CONFIG_DIRS, env.XDG_CONFIG_HOME].map((dir) => path.join(dir, "autostart/Mossfern.desktop"));
    const written = places.filter((file) => fs.existsSync(file));
    assert.equal(written.length, 1, written.join(" "));
    assert.equal(entryKeys(written[0]).Exec, JSON.stringify(installed));

    await session.invoke("window|hide");
    await waitFor(() => !visibleWindows("Mossfern").some((w) => w.width === 640), 5_000, "the widget hidden");
    // As the desktop's menu starts it: the entry's command, a second start that hands over.
    const exec = JSON.parse(entryKeys(path.join(prefix, "share/applications", `${APP_ID}.desktop`)).Exec);
    const second = start(exec, [], env);
    assert.deepEqual(await within(second.exited, 20_000, "second start"), { code: 0, signal: null }, second.stderrText);
    await waitFor(() => visibleWindows("Mossfern").some((w) => w.width === 640), 5_000, "the widget shown again");
  } finally {
    await session.close();
  }
});
