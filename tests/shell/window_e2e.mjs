// Window tests: the real program and the probe-page program under Xvfb and a private D-Bus
// session (scripts/test-window starts both). Each scenario gets its own data, cache, config and
// runtime folders; every child is killed at the end.
import { spawnSync } from "node:child_process";
import { test, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import {
  cleanUp,
  driverProgram,
  freePort,
  kill,
  probeProgram,
  program,
  readJson,
  requireProgram,
  scratch as folders,
  sleep,
  start,
  waitFor,
  webdriver,
  within,
} from "./harness.mjs";

after(cleanUp);

test("the probe page reaches the store through the real bridge; the program starts hidden and quits with 0", async () => {
  const { env, dataDir } = folders("probe");
  const child = start(probeProgram, [], env);
  const exit = await within(child.exited, 60_000, "probe run");
  assert.deepEqual(exit, { code: 0, signal: null }, child.stderrText);

  const saved = readJson(path.join(dataDir, "mossfern.json"));
  assert.ok(saved, "the care document was written");
  assert.ok(fs.existsSync(path.join(dataDir, "backups", "mossfern-2024-03-05.json")), "the daily backup was written");
  const probe = saved.probe;
  assert.equal(probe.bridge, "object");
  assert.deepEqual(probe.visibleAtStart, { value: false });
  assert.deepEqual(probe.onTop, { value: true });
  assert.deepEqual(probe.size, { value: { width: 640, height: 440 } });
  assert.ok(probe.monitors.value.length >= 1 && probe.monitors.value[0].workArea.size.width > 0);
  assert.deepEqual(probe.load, { value: { json: "", recoveredFrom: null, corruptSavedAs: null } });

  const refusals = {
    refused: "window|close not allowed",
    unknown: "Command Quit_app not found",
    forbidden: "forbidden path: /etc/hostname",
    badArgs: "invalid args `today` for command `save_data`: command save_data missing required key today",
  };
  for (const [key, message] of Object.entries(refusals)) assert.deepEqual(probe[key], { error: message }, key);

  // No notification server on this bus yet: no permission, and showing one fails with a reason.
  assert.deepEqual(probe.notifications, { value: false });
  assert.deepEqual(probe.permission, { value: "denied" });
  assert.ok(typeof probe.notify.error === "string" && probe.notify.error.length > 0, JSON.stringify(probe.notify));
  // The page's policy holds: listed scripts run, others and eval do not.
  assert.equal(probe.listedInlineRan, true);
  assert.equal(probe.unlistedInlineRan, false);
  assert.equal(probe.evalRan, false);
  assert.equal(probe.secureContext, true);
  assert.equal(probe.randomUUID, true);
  assert.equal(probe.runsBefore, 0);

  // Local storage written right before quit_app survives the exit.
  const again = start(probeProgram, [], env);
  assert.deepEqual(await within(again.exited, 60_000, "second probe run"), { code: 0, signal: null }, again.stderrText);
  assert.equal(readJson(path.join(dataDir, "mossfern.json")).probe.runsBefore, 1);
});

test("a failed start-up step stops at once with its message on standard error and shows nothing", async () => {
  const cases = [
    { fault: "context", message: "version does not parse", autostartTried: false },
    { fault: "no-icon", message: "app icon", autostartTried: true },
    { fault: "no-display", message: "error while running Mossfern: cannot open the display", autostartTried: false },
  ];
  for (const { fault, message, autostartTried } of cases) {
    const { env, dataDir } = folders(`fault-${fault}`);
    const faultEnv = fault === "no-display" ? { DISPLAY: "", WAYLAND_DISPLAY: "" } : { MOSSFERN_FIXTURE_FAULT: fault };
    const child = start(probeProgram, [], { ...env, ...faultEnv });
    const exit = await within(child.exited, 30_000, fault);
    assert.deepEqual(exit, { code: null, signal: "SIGABRT" }, `${fault}: ${child.stderrText}`);
    assert.ok(child.stderrText.split("\n").includes(message), `${fault}: ${child.stderrText}`);
    // The page never ran: nothing was saved.
    assert.equal(fs.existsSync(path.join(dataDir, "mossfern.json")), false, fault);
    // Start at login is set up before the tray, so only a later step's failure comes after it.
    assert.equal(fs.existsSync(path.join(dataDir, "autostart.init")), autostartTried, fault);
  }
});

test("a second start ends with 0 and shows the running program's window", async () => {
  const { env, dataDir } = folders("second-start");
  fs.mkdirSync(dataDir, { recursive: true });
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), JSON.stringify({ pets: [], events: [], stay: true }));
  const first = start(probeProgram, [], env);
  await waitFor(() => readJson(path.join(dataDir, "mossfern.json"))?.probe, 60_000, "first start ready");
  assert.equal(first.exitCode, null, "the first start keeps running while its window is hidden");

  const second = start(probeProgram, ["--ignored", "/some/file.json"], env);
  assert.deepEqual(await within(second.exited, 20_000, "second start"), { code: 0, signal: null }, second.stderrText);

  assert.deepEqual(await within(first.exited, 30_000, "first start after hand-over"), { code: 0, signal: null },
    first.stderrText);
  const probe = readJson(path.join(dataDir, "mossfern.json")).probe;
  assert.equal(probe.stay, true);
  assert.equal(probe.shownByHandOver, true);
  assert.deepEqual(probe.moved, { x: 37, y: 53 }, "moves reach the page as events");
  assert.deepEqual(probe.position, { value: { x: 37, y: 53 } });
});

function notificationServerAnswers() {
  const answer = spawnSync("dbus-send", ["--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
    "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.Notifications"], { encoding: "utf8", timeout: 5000 });
  return /boolean true/.test(answer.stdout ?? "");
}

test("with a notification server on the bus, the permission is granted and notifications are shown", async () => {
  const daemonProgram = process.env.NOTIFICATION_DAEMON ?? "/usr/lib/notification-daemon/notification-daemon";
  requireProgram(daemonProgram);
  const daemon = start(daemonProgram, [], process.env);
  try {
    await waitFor(notificationServerAnswers, 15_000, "notification server");
    const { env, dataDir } = folders("notifications");
    const child = start(probeProgram, [], env);
    assert.deepEqual(await within(child.exited, 60_000, "probe run"), { code: 0, signal: null }, child.stderrText);
    const probe = readJson(path.join(dataDir, "mossfern.json")).probe;
    assert.deepEqual(probe.notifications, { value: true });
    assert.deepEqual(probe.permission, { value: "granted" });
    assert.deepEqual(probe.notify, { value: null });
  } finally {
    kill(daemon);
  }
});

test("a WebDriver session drives the real program's page", async () => {
  requireProgram(driverProgram);
  const { env, dataDir } = folders("webdriver");
  const port = await freePort();
  const driver = start(driverProgram, [`--port=${port}`], env);
  await waitFor(() => driver.stderrText !== undefined, 1000, "driver");
  let session;
  for (let attempt = 0; attempt < 50 && !session; ++attempt) {
    try {
      session = await webdriver(port, "POST", "/session", {
        capabilities: {
          alwaysMatch: { "webkitgtk:browserOptions": { binary: program, args: ["--automation"] } },
        },
      });
    } catch (error) {
      if (!String(error).includes("fetch failed")) throw error;
      await sleep(100);
    }
  }
  assert.ok(session, "the driver answered");
  const id = session.sessionId;
  try {
    const [href, bridge] = await webdriver(port, "POST", `/session/${id}/execute/sync`, {
      script: "return [location.href, typeof window.mossfernShell];",
      args: [],
    });
    assert.equal(href, "mossfern://app/index.html");
    assert.equal(bridge, "object");

    const saved = await webdriver(port, "POST", `/session/${id}/execute/async`, {
      script: `const done = arguments[arguments.length - 1];
        window.mossfernShell.invoke("save_data", { json: '{"pets":[],"events":[],"via":"webdriver"}', today: "2024-03-06" })
          .then((value) => done({ value }), (error) => done({ error }));`,
      args: [],
    });
    assert.deepEqual(saved, { value: null });
    const backup = readJson(path.join(dataDir, "backups", "mossfern-2024-03-06.json"));
    assert.equal(backup?.via, "webdriver");
  } finally {
    await webdriver(port, "DELETE", `/session/${id}`).catch(() => {});
  }
});
