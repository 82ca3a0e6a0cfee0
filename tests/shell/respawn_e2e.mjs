// Window tests of a page that dies under the window: the real program reloads its start page when
// the web process is killed, gives up after repeated ends, stays responsive while a notification
// server hangs, and shows its own failed-load page without the bridge.
import { after, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import {
  chooseLastTrayItem,
  cleanUp,
  kill,
  program as programFile,
  requireProgram,
  scratch,
  silentNotificationServer,
  start,
  startDriven,
  startTrayHost,
  visibleWindows,
  sleep,
  waitFor,
  webProcesses,
  within,
} from "./harness.mjs";

after(cleanUp);

const pets = ["Mít", "Sữa", "Bơ"].map((name, i) => ({
  id: `pet-${i}`,
  name,
  species: ["snake", "lizard", "cat"][i],
  updatedAt: "2024-03-01T08:00:00.000Z",
}));
const events = pets.map((pet, i) => ({
  id: `ev-${i}`,
  petId: pet.id,
  date: "2024-03-0" + (i + 2),
  type: "fed",
  updatedAt: "2024-03-02T08:00:00.000Z",
}));
// Not the page's own formatting: a rewrite by anyone would show.
const documentText = JSON.stringify({ version: 3, pets, events, tasks: [], settings: {} }, null, 3) + "\n";

function withDocument(name) {
  const place = scratch(name);
  place.file = path.join(place.dataDir, "mossfern.json");
  fs.writeFileSync(place.file, documentText);
  return place;
}

// A fresh session on the running program whose page answers load_data.
async function pageAnswers(program, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const session = await program.connect(Math.max(end - Date.now(), 1));
    const load = await session.invoke("load_data", {}, Math.max(end - Date.now(), 1)).catch((error) => ({ error: String(error) }));
    if (load.value) return { session, load: load.value };
    await session.close();
    if (Date.now() > end) throw new Error(`the page did not answer within ${ms} ms: ${JSON.stringify(load)}`);
  }
}

// The page renders nothing until its document is ready, then places and shows its window.
async function pageSettled(session) {
  await waitFor(
    async () => await session.run("const root = document.getElementById('root'); arguments[0](!!root && root.childElementCount > 0)"),
    10_000,
    "page rendered",
  );
  await sleep(1000);
}

function killWebProcess(child) {
  const web = webProcesses(child.pid);
  assert.ok(web.length > 0, "the program has a web process");
  for (const pid of web) process.kill(pid, "SIGKILL");
}

test("a killed web process is replaced in the same window; the fourth end within a minute gives up, and the tray still quits", async () => {
  const { env, file } = withDocument("respawn");
  const tray = await startTrayHost(env);
  const program = await startDriven(env);
  try {
    let { session, load } = await pageAnswers(program, 30_000);
    assert.equal(load.json, documentText);
    await pageSettled(session);
    assert.deepEqual(await session.invoke("window|is_visible"), { value: true });
    // The page may have saved its window's place by now; from here on the file must not change.
    const saved = fs.readFileSync(file, "utf8");

    // Ends 1 to 3 are restarted; before the third the user has hidden the window to the tray.
    for (const round of [1, 2, 3]) {
      if (round === 3) assert.deepEqual(await session.invoke("window|hide"), { value: null });
      killWebProcess(program.child);
      await session.close();
      ({ session, load } = await pageAnswers(program, 5000));
      assert.equal(load.json, saved, `round ${round}: the same document`);
      await pageSettled(session);
      const visible = await session.invoke("window|is_visible");
      assert.deepEqual(visible, { value: round < 3 }, `round ${round}: the window keeps its shown or hidden state`);
      assert.equal(fs.readFileSync(file, "utf8"), saved, `round ${round}: the care document is as it was`);
    }
    assert.equal(program.child.exitCode, null);
    assert.equal(program.child.stderrText.match(/web process crashed; reloading the start page/g)?.length, 3,
      program.child.stderrText);

    killWebProcess(program.child);
    await session.close();
    await waitFor(() => /web process crashed; not restarting it/.test(program.child.stderrText), 5000,
      "give-up line");
    const box = await waitFor(() => visibleWindows("Mossfern").find((w) => w.width > 100), 5000, "give-up box");
    assert.ok(box);
    assert.equal(fs.readFileSync(file, "utf8"), saved, "the care document is as it was");

    // Shown again (here by a second start), the window gets its page back instead of staying empty.
    const second = start(programFile, [], env);
    assert.deepEqual(await within(second.exited, 20_000, "second start"), { code: 0, signal: null }, second.stderrText);
    ({ session } = await pageAnswers(program, 10_000));
    await session.close();
    assert.match(program.child.stderrText, /window shown again: reloading the start page/);

    await chooseLastTrayItem();
    assert.deepEqual(await within(program.child.exited, 10_000, "tray quit"), { code: 0, signal: null },
      program.child.stderrText);
  } finally {
    kill(program.child);
    kill(program.driver);
    kill(tray);
  }
});

test("a notification server that never answers holds up none of the page's other calls", async () => {
  const { env } = withDocument("silent-server");
  requireProgram(silentNotificationServer);
  const server = start(silentNotificationServer, [], env);
  const program = await startDriven(env);
  try {
    await waitFor(() => server.stdoutText.includes("ready"), 10_000, "silent server");
    const { session } = await pageAnswers(program, 30_000);
    await session.run(`const done = arguments[0];
      window.__pending = { notify: "pending", permission: "pending" };
      const note = (key) => (settled) => { window.__pending[key] = settled; };
      window.mossfernShell.invoke("notification|notify", { title: "Mossfern", body: "Đến giờ cho ăn" })
        .then(note("notify"), note("notify"));
      window.mossfernShell.invoke("notification|is_permission_granted", {})
        .then(note("permission"), note("permission"));
      done(true);`);
    await waitFor(() => /call Notify/.test(server.stdoutText) && /call GetServerInformation/.test(server.stdoutText),
      5000, "calls reached the server");

    const load = await session.invoke("load_data", {}, 5000);
    assert.equal(load.value?.json, documentText);
    assert.deepEqual(await session.run("arguments[0](window.__pending)"), { notify: "pending", permission: "pending" },
      "the notification calls wait for their answer");
    assert.deepEqual(await session.invoke("window|is_visible", {}, 5000), { value: true });
    await session.close();
  } finally {
    kill(program.child);
    kill(program.driver);
    kill(server);
  }
});

test("a failed load shows our own page, without the bridge, with a way back", async () => {
  const { env } = withDocument("failed-load");
  const program = await startDriven(env);
  try {
    const { session } = await pageAnswers(program, 30_000);
    await session.run("location.href = 'mossfern://app/%zz'; arguments[0](true);");
    const shown = await waitFor(async () => {
      const seen = await session.run(`arguments[0]({ href: location.href, bridge: typeof window.mossfernShell,
        text: document.body ? document.body.innerText : "", scripts: document.scripts.length,
        link: document.querySelector("a") && document.querySelector("a").getAttribute("href") })`);
      return seen.text.includes("Không mở được trang này") && seen;
    }, 10_000, "failed-load page");
    assert.equal(shown.bridge, "undefined");
    assert.equal(shown.scripts, 0);
    assert.equal(shown.link, "mossfern://app/index.html");
    assert.match(program.child.stderrText, /cannot load mossfern:\/\/app\/%zz/);

    // Even a hand-made call to the message handler is refused there.
    const direct = await session.run(`const done = arguments[0];
      const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.mossfern;
      if (!handler) { done({ handler: false }); return; }
      handler.postMessage(JSON.stringify({ token: "", name: "load_data", args: {} }))
        .then((raw) => done(JSON.parse(raw)), (error) => done({ thrown: String(error) }));`);
    assert.notEqual(direct.ok, true, JSON.stringify(direct));

    await session.run("document.querySelector('a').click(); arguments[0](true);");
    await waitFor(async () => (await session.invoke("load_data").catch(() => ({}))).value, 10_000, "back on the page");
    await session.close();
  } finally {
    kill(program.child);
    kill(program.driver);
  }
});
