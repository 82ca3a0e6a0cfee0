// Window test of the page's language in the real program: started with the C locale, as on many
// machines and in every service, the web view still speaks Vietnamese, so the pet form's date
// fields read day first.
import { after, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";

import { cleanUp, drivenPage, scratch, visibleWindows, waitFor } from "./harness.mjs";

after(cleanUp);

// No pets, the statistics question answered: the widget opens on its empty pet list.
const careDocument = JSON.stringify({
  version: 3,
  pets: [],
  events: [],
  tasks: [],
  settings: { analyticsConsent: false, analyticsId: "0f1e2d3c-4b5a-4968-8776-655443322110" },
});

// Runs `body` in the page and answers with what it returns.
const inPage = (session, body) => session.run(`const done = arguments[arguments.length - 1]; done((() => { ${body} })());`);

async function openPetForm(env) {
  const driven = await drivenPage(env);
  await waitFor(() => visibleWindows("Mossfern").some((w) => w.width === 640), 20_000, "the widget shown");
  await waitFor(() => inPage(driven.session, `
    const add = [...document.querySelectorAll("button")].find((b) => /Thêm thú cưng$/.test(b.textContent.trim()));
    add?.click();
    return !!document.querySelector("[role=dialog]");`), 15_000, "the pet form open");
  return driven;
}

test("under the C locale the web view is Vietnamese: the pet form's birth-day field takes and shows the day first", async () => {
  const { env, dataDir } = scratch("dates-c-locale");
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), careDocument);
  const { session } = await openPetForm({ ...env, LANG: "C", LC_ALL: "C", LANGUAGE: "" });
  try {
    const engine = await inPage(session, `return {
      language: navigator.language,
      date: new Date(2026, 11, 31).toLocaleDateString(),
    };`);
    assert.deepEqual(engine, { language: "vi-VN", date: "31/12/2026" });

    // A person types the date as the field shows its parts, moving on with the right arrow key;
    // in a month-first field the 31 would have gone into the month.
    const id = await inPage(session, `
      const label = [...document.querySelectorAll("label")].find((l) => l.textContent.trim() === "Ngày sinh");
      const field = document.getElementById(label.htmlFor);
      field.focus();
      return field.id;`);
    const right = "\uE014";
    const keys = ["3", "1", right, "1", "2", right, "2", "0", "2", "0"]
      .flatMap((key) => [{ type: "keyDown", value: key }, { type: "keyUp", value: key }]);
    await session.actions([{ type: "key", id: "keyboard", actions: keys }]);
    const value = await inPage(session, `return document.getElementById(${JSON.stringify(id)}).value;`);
    assert.equal(value, "2020-12-31");
  } finally {
    await session.close();
  }
});
