// Vietnamese letters with stacked marks (Ế, Ỗ, Ặ, Ấ) reach above and below the line box of the
// page's font. Every box that clips its overflow and shows one line of text must still draw them
// whole: on each screen below, the sample is drawn into every such box, and its pixels are
// compared with the same box drawn unclipped. Desktop views on their fixture page at 640×440, the
// phone layout on the built page at 390×844.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { careDocument, day, event, pet, TODAY } from "./fixtures.mjs";
import { screenshot } from "./harness.mjs";
import { bothLayouts } from "./layouts.mjs";

const SAMPLE = "Ếch Ỗ Ặ Ấu";
/** The font a Linux desktop draws the page's font stack in (scripts/install-deps installs it). */
const DESKTOP_FONT = "DejaVu Sans";

const frog = pet({ name: "Ếch Ộp", species: "frog", prey: "Ấu trùng", morph: "Ếch cây", feedIntervalDays: 3 });
const care = () =>
  careDocument({
    pets: [frog],
    events: [event(frog, TODAY, "note", { text: "Tắm nước ấm" }), event(frog, day(-1), "weight", { value: 35 })],
  });

/**
 * Marks every shown element that clips its overflow and holds text of its own, and answers a name
 * for each: its class, or its parent's class and its tag.
 */
function markClippingTextBoxes(page) {
  return page.evaluate(() => {
    const names = [];
    for (const el of document.body.querySelectorAll("*")) {
      const style = getComputedStyle(el);
      if (style.overflowX === "visible" && style.overflowY === "visible") continue;
      const ownText = [...el.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== "");
      if (!ownText || el.getClientRects().length === 0) continue;
      el.dataset.marksBox = String(names.length);
      const own = el.classList[0];
      names.push(own ? `.${own}` : `.${el.parentElement.classList[0]} > ${el.localName}`);
    }
    return names;
  });
}

/** The platform fonts Chromium drew an element's text with. */
async function fontsOf(page, selector) {
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send("DOM.enable");
    await cdp.send("CSS.enable");
    const { root } = await cdp.send("DOM.getDocument", { depth: 0 });
    const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector });
    const { fonts } = await cdp.send("CSS.getPlatformFontsForNode", { nodeId });
    return [...new Set(fonts.map((f) => f.familyName))];
  } finally {
    await cdp.detach();
  }
}

/**
 * Draws the sample into the marked box `index` and answers whether its pixels, with a margin
 * around the box, are the same as when the box does not clip.
 */
async function drawsMarksWhole(page, index) {
  const selector = `[data-marks-box="${index}"]`;
  const box = await page.evaluate(
    ({ selector, sample }) => {
      const el = document.querySelector(selector);
      el.textContent = sample;
      el.scrollIntoView({ block: "center" });
      const r = el.getBoundingClientRect();
      const size = parseFloat(getComputedStyle(el).fontSize);
      return { x: r.x, y: r.y, width: r.width, height: r.height, size, fits: el.scrollWidth <= el.clientWidth };
    },
    { selector, sample: SAMPLE },
  );
  const viewport = page.viewportSize();
  const top = Math.max(0, Math.floor(box.y - box.size));
  const left = Math.max(0, Math.floor(box.x - 2));
  const clip = {
    x: left,
    y: top,
    width: Math.min(viewport.width, Math.ceil(box.x + box.width + 2)) - left,
    height: Math.min(viewport.height, Math.ceil(box.y + box.height + box.size)) - top,
  };
  const clipped = await page.screenshot({ clip, animations: "disabled" });
  await page.locator(selector).evaluate((el) => el.style.setProperty("overflow", "visible", "important"));
  const whole = await page.screenshot({ clip, animations: "disabled" });
  await page.locator(selector).evaluate((el) => el.style.removeProperty("overflow"));
  return { fits: box.fits, changed: await changedPixels(page, clipped, whole), fonts: await fontsOf(page, selector) };
}

/**
 * How many pixels of two PNGs of one size differ clearly. A repaint may shade an anti-aliased
 * rounded corner a few levels differently; a cut mark differs by far more.
 */
function changedPixels(page, first, second) {
  return page.evaluate(
    async (images) => {
      const pixels = async (base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      };
      const [a, b] = await Promise.all(images.map(pixels));
      let changed = 0;
      for (let i = 0; i < a.length; i += 4) {
        if (Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2])) > 32) changed += 1;
      }
      return changed;
    },
    [first.toString("base64"), second.toString("base64")],
  );
}

/** Checks every clipping text box of the screen shown; answers the names of the boxes checked. */
async function checkScreen(page, screen) {
  const names = await markClippingTextBoxes(page);
  const cut = [];
  for (const [index, name] of names.entries()) {
    const result = await drawsMarksWhole(page, index);
    assert.ok(result.fits, `${screen}: the sample is wider than ${name}`);
    assert.deepEqual(result.fonts, [DESKTOP_FONT], `${screen}: ${name} is drawn in ${result.fonts}`);
    if (result.changed > 0) cut.push(`${name} (${result.changed} px)`);
  }
  assert.deepEqual(cut, [], `${screen}: these boxes cut the marks of “${SAMPLE}”`);
  return names;
}

async function settle(page) {
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined))));
}

describe("one-line boxes draw stacked Vietnamese marks whole", () => {
  const layouts = bothLayouts();

  it("in the widget's pet list, day panel and profile tiles", async () => {
    const checked = new Set();
    const view = await layouts.desktop.open("/?view=calendar", { seed: care() });
    const { page } = view;
    await page.locator(".pet-row").waitFor();
    for (const name of await checkScreen(page, "pet list")) checked.add(name);
    await screenshot(page, "marks-widget-pet-list");
    await page.getByRole("button", { name: /^Ngày 17:/ }).click();
    await page.getByRole("dialog").waitFor();
    await settle(page);
    for (const name of await checkScreen(page, "day panel")) checked.add(name);
    await screenshot(page, "marks-widget-day-panel");
    await view.close();

    const profile = await layouts.desktop.open("/?view=profile", { seed: care() });
    await profile.page.locator(".tile-value").first().waitFor();
    for (const name of await checkScreen(profile.page, "profile")) checked.add(name);
    await screenshot(profile.page, "marks-widget-profile");
    await profile.close();
    for (const name of [".pet-name", ".pet-species", ".ev-detail", ".tile-value"]) assert.ok(checked.has(name), `${name} was not checked: ${[...checked]}`);
  });

  it("on the phone's pet cards, day sheet and profile tiles", async () => {
    const checked = new Set();
    const view = await layouts.phone.open("/", { phone: true, seed: care() });
    const { page } = view;
    await page.locator(".m-card-name").first().waitFor();
    await screenshot(page, "marks-phone-today");
    for (const name of await checkScreen(page, "today screen")) checked.add(name);
    await page.locator(".m-card-open").first().click();
    await page.getByRole("button", { name: /^Ngày 17:/ }).click();
    await page.getByRole("dialog").waitFor();
    await settle(page);
    for (const name of await checkScreen(page, "day sheet")) checked.add(name);
    await screenshot(page, "marks-phone-day-sheet");
    await view.close();

    const pageView = await layouts.phone.open("/", { phone: true, seed: care() });
    await pageView.page.getByRole("button", { name: /Ếch Ộp/ }).first().click();
    await pageView.page.getByRole("button", { name: "Hồ sơ", exact: true }).click();
    await pageView.page.locator(".tile-value").first().waitFor();
    await settle(pageView.page);
    for (const name of await checkScreen(pageView.page, "pet page profile")) checked.add(name);
    await screenshot(pageView.page, "marks-phone-profile");
    await pageView.close();
    for (const name of [".m-card-name > b", ".m-card-name > small", ".ev-detail", ".tile-value"]) {
      assert.ok(checked.has(name), `${name} was not checked: ${[...checked]}`);
    }
  });
});
