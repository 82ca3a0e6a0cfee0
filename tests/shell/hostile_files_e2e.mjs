// Window tests of what a user may be sent or run into, against the real program: an import file
// nested far deeper than any writer survives, a data folder on a disk that fills up, and a named
// pipe chosen as the export target. The shell's own file dialogs are driven with real key presses.
import { spawnSync } from "node:child_process";
import { after, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { cleanUp, readJson, requireProgram, scratch, sleep, startDriven, visibleWindows, waitFor } from "./harness.mjs";

after(cleanUp);

const PET_ID = "a0000000-0000-4000-8000-000000000001";
const TOO_DEEP = "Dữ liệu trong file lồng nhau quá 1.000 tầng nên không dùng được";

/** A pet named `name` with a note of about `noteBytes` bytes. */
function pet(id, name, noteBytes) {
  return { id, name, species: "snake", sex: "female", notes: "ghi chú ".repeat(Math.ceil(noteBytes / 9)),
    createdAt: "2026-01-01T00:00:00.000Z", updatedAt: "2026-01-01T00:00:00.000Z" };
}

/** A care document, the statistics question answered. */
function careText(pets = [pet(PET_ID, "Mochi", 1_000)]) {
  return JSON.stringify({
    version: 3,
    pets,
    events: [],
    tasks: [],
    settings: { analyticsConsent: false, analyticsId: "0f1e2d3c-4b5a-4968-8776-655443322110" },
  });
}

function localDay() {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}-${String(now.getDate()).padStart(2, "0")}`;
}

function xdotool(...args) {
  requireProgram("xdotool");
  return spawnSync("xdotool", args, { encoding: "utf8", timeout: 10_000 }).stdout.trim();
}

async function openWidget(env, launcher) {
  const driven = await startDriven(env, launcher);
  const session = await driven.connect(30_000);
  await waitFor(() => session.run("arguments[0](!!document.querySelector('.titlebar'))").catch(() => false), 30_000,
    "the widget");
  const text = (css) => session.run(`arguments[0](document.querySelector(${JSON.stringify(css)})?.textContent ?? null)`);
  return { ...driven, session, text };
}

/** The program's mapped top-level windows (the widget, a dialog, a question above it). */
const shownWindows = () => xdotool("search", "--onlyvisible", "--class", "mossfern").split("\n").filter(Boolean);

/**
 * Types a whole path into the shell's open ("Mở") or save ("Lưu") dialog and accepts it, pressing
 * "Replace" when the dialog asks. Without a window manager the keyboard goes to the window that
 * is given the focus. The path goes in as one burst: typed slowly, it races the dialog's
 * completion of folder names.
 */
async function chooseInDialog(title, file) {
  const dialog = await waitFor(() => visibleWindows(title)[0]?.id, 10_000, `the "${title}" dialog`);
  const before = new Set(shownWindows());
  xdotool("windowfocus", "--sync", dialog);
  xdotool("key", title === "Mở" ? "ctrl+l" : "ctrl+a");
  await sleep(300);
  xdotool("type", "--delay", "0", file);
  await sleep(300);
  xdotool("key", "Return");
  // Either the dialog goes, or it asks in a window of its own whether to replace what is there.
  const question = () => shownWindows().find((id) => !before.has(id));
  await waitFor(() => visibleWindows(title).length === 0 || question(), 10_000, `the "${title}" dialog answered`);
  const asked = question();
  if (asked) {
    xdotool("windowfocus", "--sync", asked);
    xdotool("key", "alt+r");
  }
  await waitFor(() => visibleWindows(title).length === 0, 10_000, `the "${title}" dialog closed`);
}

/** Logs "Vệ sinh" on today from the day panel, which saves 300 ms later. */
async function logDropping(session) {
  await session.run("arguments[0](document.querySelector('.sheet') || document.querySelector('.cal-cell.today').click())");
  await session.click(".sheet .quick-btn:nth-child(2)");
}

const droppings = (doc) => (doc?.events ?? []).filter((e) => e.type === "poop" && e.date === localDay() && !e.deleted).length;

test("an import file nested 200,000 deep is refused through the open dialog, and later changes are still saved", async () => {
  const { env, dataDir } = scratch("deep-import");
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), careText());
  const levels = 200_000;
  const file = path.join(path.dirname(dataDir), "nested.json");
  fs.writeFileSync(file, `{"version":3,"pets":[{"id":"b0000000-0000-4000-8000-000000000002","name":"Sâu","extra":${
    "[".repeat(levels)}${"]".repeat(levels)}}],"events":[],"tasks":[],"settings":{}}`);
  const { session, text } = await openWidget(env);

  await session.click('.titlebar button[title="Sao lưu & khôi phục"]');
  await session.click(".backup .btn.soft");
  await chooseInDialog("Mở", file);
  assert.equal(await waitFor(() => text(".backup .bk-msg.err"), 10_000, "the refusal"), TOO_DEEP);
  assert.equal(await text(".bk-incoming"), null, "nothing is offered to merge");

  await session.click('.modal-head button[aria-label="Đóng"]');
  await logDropping(session);
  const saved = await waitFor(() => droppings(readJson(path.join(dataDir, "mossfern.json"))) === 1 &&
    readJson(path.join(dataDir, "mossfern.json")), 5_000, "the change in mossfern.json");
  assert.deepEqual(saved.pets.map((p) => p.name), ["Mochi"]);
  const snapshots = fs.existsSync(path.join(dataDir, "backups"))
    ? fs.readdirSync(path.join(dataDir, "backups")).filter((name) => name.startsWith("pre-")) : [];
  assert.deepEqual(snapshots, [], "no snapshot for a file that was refused");
  assert.equal(await text(".notice"), null, "no save failed");
  await session.close();
});

test("a stored pet with a field named __proto__ is listed and keeps the field through the next save", async () => {
  // A field of an imported file the page keeps as it keeps any unknown field; read as a script
  // literal instead of as JSON, it would make the pet inherit `deleted` and lose the field.
  const { env, dataDir } = scratch("proto-field");
  const file = path.join(dataDir, "mossfern.json");
  fs.writeFileSync(file, careText([pet(PET_ID, "Mochi", 10)]).replace('"name":"Mochi"', '"name":"Mochi","__proto__":{"deleted":true}'));
  const { session } = await openWidget(env);
  await waitFor(async () => (await session.run(
    "arguments[0]([...document.querySelectorAll('.pet-row')].map((row) => row.textContent).join())")).includes("Mochi"),
  10_000, "Mochi in the pet list");
  const saved = await waitFor(() => readJson(file)?.settings?.windowPos && readJson(file), 10_000, "the next save");
  assert.equal(saved.pets.length, 1);
  assert.ok(Object.hasOwn(saved.pets[0], "__proto__"), JSON.stringify(saved.pets[0]));
  assert.deepEqual(saved.pets[0]["__proto__"], { deleted: true });
  await session.close();
});

test("on a full disk the failed save shows in the notice bar and the previous copy stays whole; with room again the line goes", async () => {
  requireProgram("unshare");
  requireProgram("mount");
  const { env, dataDir } = scratch("full-disk");
  const seed = path.join(path.dirname(dataDir), "seed.json");
  fs.writeFileSync(seed, careText([pet(PET_ID, "Mochi", 10_000)]));
  // The data folder is a 300 KiB disk of its own, mounted where only the program (and what it
  // starts) sees it; it goes with the program. The test looks at it through the program's root.
  const launcher = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
    'mount -t tmpfs -o size=300k mossfern-full-disk "$1" && cp "$2" "$1/mossfern.json" && shift 2 && exec "$@"',
    "sh", dataDir, seed];
  const { child, session, text } = await openWidget(env, launcher);
  const inside = (name) => path.join(`/proc/${child.pid}/root`, dataDir, name);
  await waitFor(() => readJson(inside("mossfern.json"))?.settings?.windowPos, 10_000, "the window's spot saved");

  // A merge makes the document grow well past its previous copy: the next copy cannot take the
  // old copy's place on a full disk.
  const grown = path.join(path.dirname(dataDir), "grown.json");
  fs.writeFileSync(grown, careText([pet("b0000000-0000-4000-8000-000000000002", "Bơ", 40_000)]));
  await session.click('.titlebar button[title="Sao lưu & khôi phục"]');
  await session.click(".backup .btn.soft");
  await chooseInDialog("Mở", grown);
  await session.click(".bk-incoming .btn.primary");
  await waitFor(() => text(".backup .bk-msg.ok"), 10_000, "the merge done");
  await session.click('.modal-head button[aria-label="Đóng"]');
  const before = fs.readFileSync(inside("mossfern.json"), "utf8");
  assert.deepEqual(JSON.parse(before).pets.map((p) => p.name), ["Mochi", "Bơ"]);

  // Fill the disk to its last byte.
  const filler = inside("filler");
  const fd = fs.openSync(filler, "w");
  for (let size = 65_536; size > 0; size >>= 1) {
    try {
      for (;;) fs.writeSync(fd, Buffer.alloc(size, 0x20));
    } catch (error) {
      assert.equal(error.code, "ENOSPC");
    }
  }
  fs.closeSync(fd);

  await logDropping(session);
  assert.equal(await waitFor(() => text(".notice"), 10_000, "the save-failure line"),
    "Chưa lưu được dữ liệu: No space left on device");
  assert.equal(fs.readFileSync(inside("mossfern.json"), "utf8"), before, "the main file is as it was");
  const copy = readJson(inside("mossfern.json.bak"));
  assert.ok(copy, "the previous copy is still a whole document");
  assert.deepEqual(copy.pets.map((p) => p.name), ["Mochi"]);

  fs.rmSync(filler);
  await logDropping(session);
  await waitFor(() => droppings(readJson(inside("mossfern.json"))) === 2, 10_000, "both changes saved once there is room");
  await waitFor(async () => (await text(".notice")) === null, 5_000, "the line gone after the save went through");
  assert.equal(fs.readFileSync(inside("mossfern.json.bak"), "utf8"), before, "the copy is the file before this save");
  await session.close();
});

test("exporting onto a named pipe is refused after \"Replace\", and the pipe stays", async () => {
  requireProgram("mkfifo");
  const { env, dataDir } = scratch("export-fifo");
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), careText());
  const pipe = path.join(path.dirname(dataDir), "pipe.json");
  assert.equal(spawnSync("mkfifo", [pipe]).status, 0);
  const { session, text } = await openWidget(env);

  await session.click('.titlebar button[title="Sao lưu & khôi phục"]');
  await session.click(".backup .btn.primary");
  await chooseInDialog("Lưu", pipe);
  assert.equal(await waitFor(() => text(".backup .bk-msg.err"), 10_000, "the refusal"),
    `cannot write ${pipe}: not a regular file`);
  assert.ok(fs.lstatSync(pipe).isFIFO(), "the pipe is still there");
  assert.deepEqual(fs.readdirSync(path.dirname(pipe)).filter((name) => name.startsWith("pipe.json.")), [],
    "no temporary file left beside it");
  await session.close();
});
