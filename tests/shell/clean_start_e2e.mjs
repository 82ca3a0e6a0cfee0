// The real program started and quit under the test's X server, without a tray host and beside an
// XEmbed one: the toolkit has nothing to complain about on standard error.
import { after, test } from "node:test";
import assert from "node:assert/strict";

import { cleanUp, drivenPage, kill, scratch, startTrayHost, visibleWindows, waitFor, within } from "./harness.mjs";

after(cleanUp);

// GLib's log lines: "(program:pid): Domain-LEVEL **: ...".
const complaint = /^\([^)]*\): [\w-]+-(WARNING|CRITICAL) \*\*/;

test("a start and a quit from the page print no warning or critical line of GTK, GDK or GLib", async () => {
  // A fault around the XEmbed host's docking shows only in some starts: that start is made thrice.
  for (const [run, host] of ["none", "xembed", "xembed", "xembed"].entries()) {
    const { env } = scratch(`clean-start-${run}-${host}`);
    const tray = host === "xembed" ? await startTrayHost(env) : null;
    const { child, driver, session } = await drivenPage(env);
    try {
      await waitFor(() => visibleWindows("Mossfern").some((w) => w.width === 640), 20_000, `${host}: the widget shown`);
      // The process may end before its answer reaches the driver.
      await session.invoke("quit_app").catch(() => {});
      assert.deepEqual(await within(child.exited, 15_000, `${host}: quit`), { code: 0, signal: null }, child.stderrText);
      const complaints = child.stderrText.split("\n").filter((line) => complaint.test(line));
      assert.deepEqual(complaints, [], `${host}: ${child.stderrText}`);
    } finally {
      await session.close();
      for (const other of [driver, tray].filter(Boolean)) kill(other);
    }
  }
});
