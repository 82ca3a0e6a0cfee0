// The growth chart of a heavy pet in Chromium, with the page's real font: every value label is
// drawn whole inside the picture, and no two date labels overlap. In the widget's profile tab on
// the views' fixture page at 640×440, and on the phone's pet page at 390×844.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { careDocument, day, event, pet } from "./fixtures.mjs";
import { screenshot, seriousViolations } from "./harness.mjs";
import { bothLayouts } from "./layouts.mjs";

const rex = pet({ name: "Rex", species: "dog", feedIntervalDays: 1 });
// 26 daily weighings of a 34 kg dog, the last today.
const weighings = Array.from({ length: 26 }, (_, i) => event(rex, day(i - 25), "weight", { value: 33_500 + i * 27 }));
const heavy = () => careDocument({ pets: [rex], events: weighings });

/** The chart's labels as drawn: value labels (ending in " g") and date labels, with their boxes. */
function drawnLabels(page) {
  return page.locator(".chart").evaluate((svg) => {
    const width = svg.width.baseVal.value;
    const labels = [...svg.querySelectorAll("text.chart-tick")].map((t) => {
      const box = t.getBBox();
      return { text: t.textContent, left: box.x, right: box.x + box.width };
    });
    return { width, values: labels.filter((l) => l.text.endsWith(" g")), dates: labels.filter((l) => !l.text.endsWith(" g")) };
  });
}

function assertReadable({ width, values, dates }, where) {
  assert.equal(values.length, 3, `${where}: three value labels`);
  for (const label of values) {
    assert.ok(label.left >= 0 && label.right <= width, `${where}: “${label.text}” runs from x ${label.left} to ${label.right} in a picture ${width} wide`);
  }
  assert.equal(dates.at(-1).text, "17/12", `${where}: the last date is labelled`);
  for (let i = 1; i < dates.length; i++) {
    assert.ok(dates[i].left > dates[i - 1].right, `${where}: “${dates[i - 1].text}” runs into “${dates[i].text}”`);
  }
}

describe("growth chart of a 34 kg dog", () => {
  const layouts = bothLayouts();

  it("in the widget's profile shows whole weights and apart dates", async () => {
    const view = await layouts.desktop.open("/?view=profile", { seed: heavy() });
    const { page } = view;
    await page.locator(".chart-card").scrollIntoViewIfNeeded();
    assertReadable(await drawnLabels(page), "widget");
    assert.deepEqual(await seriousViolations(page), []);
    await screenshot(page, "chart-widget-heavy");
    assert.deepEqual(view.errors, []);
    await view.close();
  });

  it("on the phone's pet page shows whole weights and apart dates", async () => {
    const view = await layouts.phone.open("/", { phone: true, seed: heavy() });
    const { page } = view;
    await page.locator(".m-card-open").first().click();
    await page.getByRole("button", { name: "Hồ sơ", exact: true }).click();
    await page.locator(".chart-card").scrollIntoViewIfNeeded();
    await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));
    assertReadable(await drawnLabels(page), "phone");
    assert.deepEqual(await seriousViolations(page, ".m-pet"), []);
    await screenshot(page, "chart-phone-heavy");
    assert.deepEqual(view.errors, []);
    await view.close();
  });
});
