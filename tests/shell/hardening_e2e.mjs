// Window tests of hostile or broken peers around the real program: frames that post what they
// like to the bridge, a second copy that uses another runtime folder, a program file others may
// change, a hand-over client that trickles, a shared temporary folder taken by another user, and
// the descriptors a started settings program gets.
import { after, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";

import { cleanUp, drivenPage, probeProgram, readJson, scratch, sleep, start, waitFor, within } from "./harness.mjs";

after(cleanUp);

test("a message nested 200,000 deep from a frame without the token is refused and the program answers the next call", async () => {
  const { env } = scratch("deep-message");
  // Deep enough that copying the parsed tree overflows the main thread's stack.
  const depth = 200_000;
  const { child, session } = await drivenPage(env);
  try {
    const posted = await session.run(
      `const done = arguments[arguments.length - 1];
       const frame = document.createElement("iframe");
       document.body.append(frame);
       const handler = frame.contentWindow.webkit.messageHandlers.mossfern;
       const deep = '{"token":"","name":"load_data","args":' + "[".repeat(${depth}) + "]".repeat(${depth}) + "}";
       handler.postMessage(deep).then((raw) => done({ raw }), (error) => done({ error: String(error) }));`,
      30_000,
    );
    assert.deepEqual(posted, { raw: JSON.stringify({ ok: false, error: "malformed shell call" }) });
    // The same from the page itself, token and all: nesting is refused before anything else.
    const own = await session.run(
      `const done = arguments[arguments.length - 1];
       window.mossfernShell.invoke("load_data", JSON.parse("[".repeat(300) + "]".repeat(300)))
         .then((value) => done({ value }), (error) => done({ error: String(error) }));`,
      30_000,
    );
    assert.deepEqual(own, { error: "malformed shell call" });
    assert.equal(child.exitCode, null, child.stderrText);
    assert.deepEqual(await session.invoke("load_data", {}, 10_000), {
      value: { json: "", recoveredFrom: null, corruptSavedAs: null },
    });
  } finally {
    await session.close();
  }
});

test("the document read hands the page the recovered document itself, once, and refuses a frame without the token", async () => {
  const { env, dataDir } = scratch("document-read");
  // A damaged main file beside a valid previous copy with text the read must carry unchanged.
  const stored = { pets: [{ id: "p1", name: "Bé \"Mochi\" 🐍", note: "a\u2028b" }], events: [{ id: "e1", petId: "p1" }], n: 1.5e3 };
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), "{damaged");
  fs.writeFileSync(path.join(dataDir, "mossfern.json.bak"), ` ${JSON.stringify(stored)}\n`);
  const { child, session } = await drivenPage(env);
  try {
    // The page's own read at start took the recovery and told of it; later reads find the
    // rebuilt main file.
    const notice = "File dữ liệu bị hỏng nên đã tự khôi phục từ bản sao lưu “mossfern.json.bak”.";
    await waitFor(async () => (await session.run(
      `arguments[arguments.length - 1](document.body.innerText.includes(${JSON.stringify(notice)}))`, 10_000)), 20_000, "the notice");
    const read = await session.run(
      `const done = arguments[arguments.length - 1];
       Promise.all([window.mossfernShell.loadData(), window.mossfernShell.loadData()])
         .then((value) => done({ value }), (error) => done({ error: String(error) }));`,
      30_000,
    );
    const answer = { json: stored, recoveredFrom: null, corruptSavedAs: null };
    assert.deepEqual(read, { value: [answer, answer] });
    assert.equal(fs.readFileSync(path.join(dataDir, "mossfern.json"), "utf8"), ` ${JSON.stringify(stored)}\n`);
    assert.ok(fs.readdirSync(dataDir).some((name) => /^mossfern\.corrupt-\d+\.json$/.test(name)));

    // A frame's message marked as a read, without this run's token: refused, nothing delivered.
    const framed = await session.run(
      `const done = arguments[arguments.length - 1];
       const frame = document.createElement("iframe");
       document.body.append(frame);
       const handler = frame.contentWindow.webkit.messageHandlers.mossfern;
       handler.postMessage(JSON.stringify({ token: "", name: "load_data", args: {}, deliver: true }))
         .then((raw) => done({ raw }), (error) => done({ error: String(error) }));`,
      30_000,
    );
    assert.deepEqual(framed, { raw: JSON.stringify({ ok: false, error: "load_data not allowed" }) });
    assert.equal(child.exitCode, null, child.stderrText);
  } finally {
    await session.close();
  }
});

test("a stored document nested 100,000 deep ends the document read either way and the program answers the next call", async () => {
  const { env, dataDir } = scratch("deep-document");
  // The store's rule holds at any depth; the page's read must still come to an end.
  const depth = 100_000;
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), `{"pets":[],"events":[],"deep":${"[".repeat(depth)}${"]".repeat(depth)}}`);
  const { child, session } = await drivenPage(env);
  try {
    const read = await session.run(
      `const done = arguments[arguments.length - 1];
       window.mossfernShell.loadData().then((answer) => done({ pets: answer.json.pets }), (error) => done({ error: String(error) }));`,
      60_000,
    );
    assert.ok(Array.isArray(read.pets) || read.error === "load_data: the answer did not reach the page", JSON.stringify(read));
    assert.equal(child.exitCode, null, child.stderrText);
    assert.ok((await session.invoke("load_data", {}, 20_000)).value);
  } finally {
    await session.close();
  }
});

test("a long events list reaches the page in slices that make up the stored document exactly, read after read", async () => {
  const { env, dataDir } = scratch("sliced-read");
  // Well past one slice, with text that needs escapes and elements of every kind.
  const events = Array.from({ length: 6000 }, (_, i) =>
    i % 50 === 7 ? [i, "odd"] : { id: `e${i}`, petId: "p1", date: "2024-01-01", type: "fed", text: `chuột ${i} "🐍"\u2028` });
  const stored = { version: 3, pets: [{ id: "p1", name: "Bé" }], events, tasks: [], settings: { a: "ệ" } };
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), JSON.stringify(stored, null, 1));
  const { child, session } = await drivenPage(env);
  try {
    const read = await session.run(
      `const done = arguments[arguments.length - 1];
       Promise.all([window.mossfernShell.loadData(), window.mossfernShell.loadData()])
         .then((value) => done({ value: value.map((answer) => JSON.stringify(answer)) }), (error) => done({ error: String(error) }));`,
      30_000,
    );
    const answer = JSON.stringify({ json: stored, recoveredFrom: null, corruptSavedAs: null });
    assert.deepEqual(read, { value: [answer, answer] });
    assert.equal(child.exitCode, null, child.stderrText);
  } finally {
    await session.close();
  }
});

test("a long list with an event field named __proto__ reaches the page with the field kept, and a read after a deeply nested one gets its own list exactly", async () => {
  const { env, dataDir } = scratch("sliced-proto");
  const file = path.join(dataDir, "mossfern.json");
  const events = Array.from({ length: 6000 }, (_, i) => ({ id: `e${i}`, petId: "p1", date: "2024-01-01", type: "fed", text: "x".repeat(40) }));
  const proto = JSON.stringify({ pets: [], events }).replace('"id":"e10",', '"id":"e10","__proto__":{"deleted":true},');
  // Slices that ran, and an answer the engine could not take in (its pets nested too deep).
  const depth = 100_000;
  const deepPets = `{"pets":[${"[".repeat(depth)}${"]".repeat(depth)}],"events":${JSON.stringify(events)}}`;
  const plain = JSON.stringify({ pets: [], events: events.slice(0, 5000) });
  fs.writeFileSync(file, proto);
  const { child, session } = await drivenPage(env);
  const read = (whole = true) =>
    session.run(
      `const done = arguments[arguments.length - 1];
       window.mossfernShell.loadData().then((answer) => done({ value: ${whole} ? answer : true }), (error) => done({ error: String(error) }));`,
      60_000,
    );
  try {
    const first = await read();
    // The field stays a field, whether the text comes parsed or as text for the page to parse.
    const json = typeof first.value?.json === "string" ? JSON.parse(first.value.json) : first.value?.json;
    assert.deepEqual(json, JSON.parse(proto));
    assert.ok(Object.hasOwn(json.events[10], "__proto__"));
    fs.writeFileSync(file, deepPets);
    // Either way: the engine may take in the nesting, or refuse the answer after its slices.
    const deep = await read(false);
    assert.ok(deep.error === "load_data: the answer did not reach the page" || deep.value === true, JSON.stringify(deep));
    fs.writeFileSync(file, plain);
    assert.deepEqual(await read(), { value: { json: JSON.parse(plain), recoveredFrom: null, corruptSavedAs: null } });
    assert.equal(child.exitCode, null, child.stderrText);
  } finally {
    await session.close();
  }
});

test("an event the page's engine cannot take in fails the read rather than leaving the list short", async () => {
  const { env, dataDir } = scratch("sliced-deep-event");
  const depth = 100_000;
  const events = Array.from({ length: 3000 }, (_, i) => `{"id":"e${i}","petId":"p1","text":"${"x".repeat(100)}"}`);
  events[1500] = `{"id":"deep","nest":${"[".repeat(depth)}${"]".repeat(depth)}}`;
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), `{"pets":[],"events":[${events.join(",")}]}`);
  const { child, session } = await drivenPage(env);
  try {
    const read = await session.run(
      `const done = arguments[arguments.length - 1];
       window.mossfernShell.loadData().then((answer) => done({ events: answer.json.events.length }), (error) => done({ error: String(error) }));`,
      60_000,
    );
    assert.ok(read.events === 3000 || /^load_data: (part of )?the answer did not reach the page$/.test(read.error), JSON.stringify(read));
    assert.equal(child.exitCode, null, child.stderrText);
    assert.ok((await session.invoke("load_data", {}, 20_000)).value);
  } finally {
    await session.close();
  }
});

test("a second copy with another runtime folder, or none, on the same data hands over instead of serving it too", async () => {
  for (const other of ["other-run", undefined]) {
    const first = scratch(`two-runtimes-${other ?? "none"}`);
    fs.writeFileSync(path.join(first.dataDir, "mossfern.json"), JSON.stringify({ pets: [], events: [], stay: true }));
    const running = start(probeProgram, [], first.env);
    await waitFor(() => readJson(path.join(first.dataDir, "mossfern.json"))?.probe, 60_000, "first copy ready");

    const env = { ...first.env };
    delete env.XDG_RUNTIME_DIR;
    const otherRun = other && path.join(path.dirname(first.env.XDG_RUNTIME_DIR), other);
    if (otherRun) {
      fs.mkdirSync(otherRun, { mode: 0o700 });
      env.XDG_RUNTIME_DIR = otherRun;
    }
    const second = start(probeProgram, [], env);
    assert.deepEqual(await within(second.exited, 20_000, "second copy"), { code: 0, signal: null }, second.stderrText);
    // It handed over: the first copy's window came forward, and its page then quit.
    assert.deepEqual(await within(running.exited, 30_000, "first copy"), { code: 0, signal: null }, running.stderrText);
    assert.equal(readJson(path.join(first.dataDir, "mossfern.json")).probe.shownByHandOver, true, other);
    if (otherRun) assert.deepEqual(fs.readdirSync(otherRun), [], "the second copy never set up an instance of its own");
  }
});

// Whether no one but root can change the file or a folder above it.
function heldByRootAlone(file) {
  for (let at = file; ; at = path.dirname(at)) {
    const info = fs.lstatSync(at);
    if (info.isSymbolicLink() || info.uid !== 0 || (info.mode & 0o022) !== 0) return false;
    if (at === path.dirname(at)) return true;
  }
}

test("started by root from a folder anyone can write, start at login goes to the user's place only", { skip: process.getuid() !== 0 }, async () => {
  const { env, dataDir } = scratch("world-writable");
  const open = path.join(path.dirname(env.XDG_DATA_HOME), "open-to-all");
  fs.mkdirSync(open);
  fs.chmodSync(open, 0o777);
  const copy = path.join(open, "mossfern");
  fs.copyFileSync(probeProgram, copy);
  fs.chmodSync(copy, 0o755);
  const child = start(copy, [], env);
  assert.deepEqual(await within(child.exited, 60_000, "probe run"), { code: 0, signal: null }, child.stderrText);

  const machineEntry = path.join(env.XDG_CONFIG_DIRS, "autostart", "Mossfern.desktop");
  const userEntry = path.join(env.XDG_CONFIG_HOME, "autostart", "Mossfern.desktop");
  assert.equal(fs.existsSync(machineEntry), false, "no entry that would start it at everyone's login");
  assert.match(fs.readFileSync(userEntry, "utf8"), new RegExp(`\nExec="${copy}"\n`));
  assert.ok(fs.existsSync(path.join(dataDir, "autostart.init")));

  // The program where only root can change it still uses the machine place.
  if (heldByRootAlone(probeProgram)) {
    const trusted = scratch("root-held");
    const again = start(probeProgram, [], trusted.env);
    assert.deepEqual(await within(again.exited, 60_000, "probe run"), { code: 0, signal: null }, again.stderrText);
    assert.ok(fs.existsSync(path.join(trusted.env.XDG_CONFIG_DIRS, "autostart", "Mossfern.desktop")));
  }
});

test("a hand-over client that trickles one byte every 0.9 s does not hold up the window", async () => {
  const { env } = scratch("trickle");
  const { child, session } = await drivenPage(env);
  const socket = net.connect(path.join(env.XDG_RUNTIME_DIR, "com.nimbrel.mossfern.sock"));
  await new Promise((resolve, reject) => socket.once("connect", resolve).once("error", reject));
  let closedByProgram = false;
  socket.on("close", () => (closedByProgram = true));
  socket.on("error", () => {});
  const trickle = setInterval(() => socket.writable && socket.write("x"), 900);
  try {
    socket.write("x");
    await sleep(300);
    for (let call = 0; call < 4; ++call) {
      const begun = Date.now();
      // The widget saves its placed position on its own, so a daily backup may be listed.
      const answer = await session.invoke("list_backups", {}, 15_000);
      assert.ok(Array.isArray(answer.value), JSON.stringify(answer));
      assert.ok(Date.now() - begun < 2000, `call ${call} took ${Date.now() - begun} ms`);
      await sleep(400);
    }
    // Past its deadline the program hangs up on it.
    await waitFor(() => closedByProgram, 5000, "the trickling client is dropped");
    assert.equal(child.exitCode, null, child.stderrText);
  } finally {
    clearInterval(trickle);
    socket.destroy();
    await session.close();
  }
});

test("without XDG_RUNTIME_DIR, a fallback folder planted in the shared temporary folder stops no start", { skip: process.getuid() !== 0 }, async () => {
  const { env, dataDir } = scratch("planted-fallback");
  delete env.XDG_RUNTIME_DIR;
  const shared = path.join(path.dirname(env.XDG_DATA_HOME), "shared-tmp");
  fs.mkdirSync(shared);
  fs.chmodSync(shared, 0o1777);
  env.TMPDIR = shared;
  // Another user got there first, under the name a start would once have used.
  const planted = path.join(shared, `com.nimbrel.mossfern-${process.getuid()}`);
  fs.mkdirSync(planted, { mode: 0o700 });
  fs.chownSync(planted, 65534, 65534);

  const child = start(probeProgram, [], env);
  assert.deepEqual(await within(child.exited, 60_000, "probe run"), { code: 0, signal: null }, child.stderrText);
  assert.ok(readJson(path.join(dataDir, "mossfern.json"))?.probe, "the page ran and saved");
  const instance = path.join(env.XDG_CACHE_HOME, "com.nimbrel.mossfern", "instance");
  assert.equal(fs.statSync(instance).mode & 0o777, 0o700);
  assert.deepEqual(fs.readdirSync(planted), []);
});

test("the notification settings program gets no descriptor of the program beyond the standard streams", async () => {
  const { env } = scratch("settings-descriptors");
  const bin = path.join(path.dirname(env.XDG_DATA_HOME), "bin");
  fs.mkdirSync(bin);
  const listing = path.join(bin, "descriptors.txt");
  // Stands in for the desktop's settings program: lists its own open descriptors (the listing
  // itself reads the folder through one more).
  fs.writeFileSync(path.join(bin, "gnome-control-center"),
    `#!/bin/sh\nexec /bin/sh -c 'ls -l /proc/self/fd/ > "$0.part" && mv "$0.part" "$0"' "${listing}"\n`);
  fs.chmodSync(path.join(bin, "gnome-control-center"), 0o755);
  const { session } = await drivenPage({ ...env, PATH: `${bin}:${env.PATH}`, XDG_CURRENT_DESKTOP: "" });
  try {
    assert.deepEqual(await session.invoke("open_notification_settings", {}, 10_000), { value: null });
    await waitFor(() => fs.existsSync(listing), 10_000, "the settings program ran");
    const lines = fs.readFileSync(listing, "utf8").split("\n").filter((line) => line.includes(" -> "));
    const open = lines.map((line) => line.split(" -> ")[0].trim().split(" ").pop());
    const beyond = lines.filter((line, i) => !["0", "1", "2"].includes(open[i]) && !line.includes("/proc/"));
    assert.deepEqual(beyond, [], lines.join("\n"));
  } finally {
    await session.close();
  }
});
