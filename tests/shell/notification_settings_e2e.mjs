// Window test of the page's open_notification_settings in the real program: the program of the
// desktop that XDG_CURRENT_DESKTOP names is started from what is installed (stand-ins on PATH),
// and with no known program installed the call is rejected with a text that says so, which the
// page's notification dialog turns into its line.
import { after, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import { cleanUp, drivenPage, kill, scratch, waitFor } from "./harness.mjs";

after(cleanUp);

// A stand-in settings program that writes the arguments it was started with.
function standIn(bin, name) {
  const record = path.join(bin, `${name}.args`);
  fs.writeFileSync(path.join(bin, name), `#!/bin/sh\necho "$@" > "${record}.part" && /bin/mv "${record}.part" "${record}"\n`,
    { mode: 0o755 });
  return record;
}

test("the notification settings open with the named desktop's own installed program, or the call fails with a reason", async () => {
  const cases = [
    { name: "xfce", desktop: "XFCE", installed: ["xfce4-notifyd-config", "gnome-control-center"],
      started: { "xfce4-notifyd-config": "" } },
    { name: "cinnamon", desktop: "X-Cinnamon", installed: ["cinnamon-settings"],
      started: { "cinnamon-settings": "notifications" } },
    { name: "unknown-desktop", desktop: "sway", installed: ["mate-notification-properties"],
      started: { "mate-notification-properties": "" } },
    { name: "none-installed", desktop: "GNOME", installed: ["xfce4-notifyd-config"], started: {},
      error: "cannot open the notification settings: gnome-control-center: No such file or directory" },
  ];
  for (const { name, desktop, installed, started, error } of cases) {
    const { env } = scratch(`settings-${name}`);
    const bin = path.join(path.dirname(env.XDG_DATA_HOME), "bin");
    fs.mkdirSync(bin);
    const records = Object.fromEntries(installed.map((program) => [program, standIn(bin, program)]));
    const { child, driver, session } = await drivenPage({ ...env, PATH: bin, XDG_CURRENT_DESKTOP: desktop });
    try {
      const answer = await session.invoke("open_notification_settings", {}, 10_000);
      assert.deepEqual(answer, error ? { error } : { value: null }, name);
      for (const [program, args] of Object.entries(started)) {
        await waitFor(() => fs.existsSync(records[program]), 10_000, `${name}: ${program} started`);
        assert.equal(fs.readFileSync(records[program], "utf8"), `${args}\n`, `${name}: ${program}'s arguments`);
      }
      const others = installed.filter((program) => !(program in started));
      assert.deepEqual(others.filter((program) => fs.existsSync(records[program])), [], `${name}: nothing else started`);
    } finally {
      await session.close();
      kill(child);
      kill(driver);
    }
  }
});

test("with no settings program installed the page's notification dialog says the settings could not be opened", async () => {
  const { env, dataDir } = scratch("settings-dialog");
  const bin = path.join(path.dirname(env.XDG_DATA_HOME), "bin");
  fs.mkdirSync(bin);
  const pet = { id: "a0000000-0000-4000-8000-000000000001", name: "Mochi", species: "snake", sex: "female",
    createdAt: "2026-01-01T00:00:00.000Z", updatedAt: "2026-01-01T00:00:00.000Z" };
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), JSON.stringify({ version: 3, pets: [pet], events: [], tasks: [],
    settings: { analyticsConsent: false, analyticsId: "0f1e2d3c-4b5a-4968-8776-655443322110" } }));
  // No notification server on the test's bus: the permission is not there, and the dialog asks.
  const { child, driver, session } = await drivenPage({ ...env, PATH: bin, XDG_CURRENT_DESKTOP: "GNOME" });
  const text = (css) => session.run(`arguments[0](document.querySelector(${JSON.stringify(css)})?.textContent ?? null)`);
  try {
    await session.click(".tabs [role=tab]:nth-child(2)");
    await session.click(".care-head label.toggle");
    await waitFor(() => text("[role=alertdialog] h3"), 10_000, "the notification dialog");
    await session.click("[role=alertdialog] .btn.primary");
    assert.equal(await waitFor(() => text("[role=alertdialog] .form-err"), 10_000, "the dialog's line"),
      "Không mở được phần cài đặt thông báo của hệ thống.");
    assert.equal(child.exitCode, null, child.stderrText);
  } finally {
    await session.close();
    kill(child);
    kill(driver);
  }
});
