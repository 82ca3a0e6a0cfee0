// Window test of the page's open_notification_settings in the real program: the program of the
// desktop that XDG_CURRENT_DESKTOP names is started from what is installed (stand-ins on PATH),
// and with no known program installed the call is rejected with a text that says so.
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
