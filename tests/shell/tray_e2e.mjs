// The tray icon through the real program under Xvfb, with a stand-in tray on the test's session
// bus (tests/shell/tray_host_standin.cpp): a StatusNotifierWatcher with the host that reads the
// item and its exported menu, as KDE Plasma, GNOME's AppIndicator extension, XFCE, Cinnamon and
// LXQt do; and, without a watcher, the XEmbed tray of trayer pressed with xdotool. The window
// "main" is seen from the X server.
import { after, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import { chooseLastTrayItem, cleanUp, kill, program, scratch, start, startDriven, startTrayHost, waitFor, within } from "./harness.mjs";
import { holds, pointer, startTrayStandIn, windowShown, xembedIcon, xembedMenuOpen } from "./tray_standin.mjs";

after(cleanUp);

const HOLD_MS = 700;
// What the tray would write on standard error: its own lines, GTK's about the menu, libdbusmenu's.
const TRAY_COMPLAINTS = /tray:|Gtk-|GLib-GIO|dbusmenu/i;

/** Start at login is on: an entry exists in the machine's or the user's place and is not switched off. */
function startsAtLogin(env) {
  return [env.XDG_CONFIG_DIRS, env.XDG_CONFIG_HOME]
    .map((place) => path.join(place, "autostart", "Mossfern.desktop"))
    .some((file) => fs.existsSync(file) && !/^Hidden=true$/m.test(fs.readFileSync(file, "utf8")));
}

const registered = (line) => line.event === "registered";

test("with a watcher on the session bus the icon is a StatusNotifierItem: left click toggles the window, the exported menu holds the five entries and each does its job", async () => {
  const { env } = scratch("item");
  const tray = await startTrayStandIn(env);
  const { child, connect } = await startDriven(env);
  const item = await tray.next(registered, 20_000, "the item registered");
  try {
    const { properties } = item;
    assert.match(item.service, /^org\.kde\.StatusNotifierItem-\d+-1$/);
    assert.equal(properties.Id, "com.nimbrel.mossfern");
    assert.equal(properties.Title, "Mossfern");
    assert.equal(properties.ToolTip[2], "Mossfern");
    assert.equal(properties.Status, "Active");
    assert.equal(properties.ItemIsMenu, false, "a left click is Activate, not the menu");
    const [[width, height, argb]] = properties.IconPixmap;
    assert.equal(argb.length, width * height * 8, "four bytes a pixel");
    const alphas = argb.match(/.{8}/g).map((pixel) => parseInt(pixel.slice(0, 2), 16));
    assert.ok(alphas.includes(255) && alphas.includes(0), "alpha first: opaque middle, clear corners");

    await waitFor(windowShown, 30_000, "the widget shown by its page");
    for (const shown of [false, true]) {
      assert.deepEqual(await tray.command("activate"), { reply: "activate", value: [] });
      await waitFor(() => windowShown() === shown, 10_000, `Activate: window ${shown ? "shown" : "hidden"}`);
    }
    // A middle click does nothing.
    await tray.command("secondary");

    const entry = (label, checked) => ({ type: "standard", label, toggle: checked === undefined ? undefined : "checkmark",
      checked, enabled: true, visible: true });
    const menu = await tray.menu();
    assert.deepEqual(menu.map(({ id, ...rest }) => rest), [
      entry("Hiện / Ẩn"),
      entry("Luôn nằm trên", 1),
      entry("Khởi động cùng Windows", 1),
      { type: "separator", label: undefined, toggle: undefined, checked: undefined, enabled: true, visible: true },
      entry("Thoát Mossfern"),
    ]);
    assert.ok(startsAtLogin(env), "the first start switched start at login on");

    await tray.click("Hiện / Ẩn");
    await waitFor(() => !windowShown(), 10_000, "Hiện / Ẩn hides the window");
    await tray.click("Hiện / Ẩn");
    await waitFor(windowShown, 10_000, "Hiện / Ẩn shows it again");

    const page = await connect();
    const onTop = async () => (await page.invoke("window|is_always_on_top")).value;
    const marks = async () => Object.fromEntries((await tray.menu()).filter((e) => e.toggle).map((e) => [e.label, e.checked]));
    // The page switched always-on-top off by itself; the mark still says ticked, the choice works
    // from the window's real state and the mark follows it.
    assert.deepEqual(await page.invoke("window|set_always_on_top", { alwaysOnTop: false }), { value: null });
    // A host's click may be handled after its answer: each check waits for the change it expects.
    const becomes = (check, what) => waitFor(check, 10_000, what);
    await tray.click("Luôn nằm trên");
    await becomes(async () => (await onTop()) === true, "Luôn nằm trên switches always-on-top on again");
    assert.equal((await marks())["Luôn nằm trên"], 1);
    // A host that keeps the layout it read learns of the cleared mark from the menu's signal.
    const cleared = JSON.stringify([[menu[1].id, { "toggle-state": 0 }]]);
    const told = () => tray.lines().filter((l) => l.member === "ItemsPropertiesUpdated" && JSON.stringify(l.args[0]) === cleared);
    assert.equal(told().length, 0);
    await tray.click("Luôn nằm trên");
    await becomes(async () => (await onTop()) === false, "Luôn nằm trên switches it off");
    await becomes(() => told().length === 1, "the host told of the cleared mark");
    assert.equal((await marks())["Luôn nằm trên"], 0);

    await tray.click("Khởi động cùng Windows");
    await becomes(async () => (await marks())["Khởi động cùng Windows"] === 0, "the start-at-login mark cleared");
    assert.equal(startsAtLogin(env), false);
    await tray.click("Khởi động cùng Windows");
    await becomes(async () => (await marks())["Khởi động cùng Windows"] === 1, "the start-at-login mark ticked");
    assert.equal(startsAtLogin(env), true);
    await page.close();

    await tray.click("Thoát Mossfern");
    assert.deepEqual(await within(child.exited, 10_000, "quit from the menu"), { code: 0, signal: null }, child.stderrText);
    await tray.next((line) => line.event === "unregistered", 5_000, "the item left the host");
    assert.doesNotMatch(child.stderrText, TRAY_COMPLAINTS);
  } finally {
    kill(child);
    kill(tray.child);
  }
});

test("the watcher going away puts the icon into the XEmbed tray; a new watcher gets the item again and the XEmbed icon leaves", async () => {
  const { env } = scratch("watcher-restart");
  const panel = await startTrayHost(env);
  let tray = await startTrayStandIn(env);
  const child = start(program, [], env);
  try {
    const first = await tray.next(registered, 20_000, "the item registered");
    await waitFor(windowShown, 30_000, "the widget shown by its page");
    assert.equal(xembedIcon(), undefined, "no second icon while the watcher holds the item");

    kill(tray.child);
    await waitFor(xembedIcon, 10_000, "the XEmbed icon once the watcher is gone");

    tray = await startTrayStandIn(env);
    const again = await tray.next(registered, 10_000, "the item registered with the new watcher");
    assert.equal(again.service, first.service);
    await waitFor(() => !xembedIcon(), 10_000, "the XEmbed icon leaves the tray");
    await tray.command("activate");
    await waitFor(() => !windowShown(), 10_000, "Activate through the new watcher hides the window");
    assert.equal(child.exitCode, null, child.stderrText);
    assert.doesNotMatch(child.stderrText, TRAY_COMPLAINTS);
  } finally {
    kill(child);
    kill(tray.child);
    kill(panel);
  }
});

test("without a watcher the icon docks in the XEmbed tray; a held press changes nothing until its release over the icon", async () => {
  const { env } = scratch("xembed");
  const panel = await startTrayHost(env);
  const child = start(program, [], env);
  try {
    await waitFor(windowShown, 30_000, "the widget shown by its page");
    const icon = await waitFor(xembedIcon, 10_000, "the XEmbed icon in the tray");
    const x = String(icon.x + Math.floor(icon.width / 2));
    const y = String(icon.y + Math.floor(icon.height / 2));
    pointer("mousemove", x, y);

    pointer("mousedown", "1");
    assert.ok(await holds(windowShown, HOLD_MS), "a held left press leaves the window shown");
    pointer("mouseup", "1");
    await waitFor(() => !windowShown(), 10_000, "the left release hides the window");

    // Pressed on the icon, released away from it: no click.
    pointer("mousedown", "1");
    pointer("mousemove", "300", "300");
    pointer("mouseup", "1");
    assert.ok(await holds(() => !windowShown(), HOLD_MS), "a release away from the icon changes nothing");
    pointer("mousemove", x, y, "click", "1");
    await waitFor(windowShown, 10_000, "a full left click shows it again");

    pointer("mousedown", "3");
    assert.ok(await holds(() => !xembedMenuOpen() && windowShown(), HOLD_MS), "a held right press opens nothing");
    pointer("mouseup", "3");
    await waitFor(xembedMenuOpen, 5_000, "the right release opens the menu");
    assert.ok(windowShown(), "the right click leaves the window as it was");
    pointer("key", "Escape");
    await waitFor(() => !xembedMenuOpen(), 5_000, "the menu closed");

    await chooseLastTrayItem();
    assert.deepEqual(await within(child.exited, 10_000, "quit from the XEmbed menu"), { code: 0, signal: null }, child.stderrText);
    assert.doesNotMatch(child.stderrText, TRAY_COMPLAINTS);
  } finally {
    kill(child);
    kill(panel);
  }
});
