// What a user may be sent or run into, on the built page in Chromium in a plain browser: stored and
// imported documents nested right at and just past the depth the page can write back, an SVG
// "photo" that would take minutes to draw, an SVG picked as a photo, and browser storage that is
// full. Both layouts; screenshots of each screen go to SCREENS_DIR.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { careDocument, pet } from "./fixtures.mjs";
import { PAGE_DIR, readStored, screenshot, seriousViolations, startSession, STORAGE_KEY } from "./harness.mjs";
import { answerConsent, dialog, openBackupDialog, openDay, openWidget, quickLog } from "./widget-steps.mjs";

let session;
before(async () => {
  session = await startSession(PAGE_DIR);
});
after(async () => {
  await session?.close();
});

const MAX_NESTING = 1000;
const TOO_DEEP = "Dữ liệu trong file lồng nhau quá 1.000 tầng nên không dùng được";

/** A document's text whose deepest path holds `levels` containers: itself, its pets, a pet, then lists. */
function nestedText(levels) {
  const lists = levels - 3;
  const doc = careDocument({ pets: [pet({ name: "Mochi", extra: "DEEP" })] });
  return JSON.stringify(doc).replace('"DEEP"', "[".repeat(lists) + "]".repeat(lists));
}

/** Containers on the deepest path of a JSON text (its strings hold no brackets here). */
function depthOf(text) {
  let depth = 0;
  let deepest = 0;
  for (const c of text) {
    if (c === "[" || c === "{") deepest = Math.max(deepest, ++depth);
    else if (c === "]" || c === "}") depth--;
  }
  return deepest;
}

const storedText = (page) => page.evaluate((key) => localStorage.getItem(key), STORAGE_KEY);

async function noSeriousViolations(page, selector) {
  await page.mouse.move(0, 0);
  assert.deepEqual(await seriousViolations(page, selector), [], `axe on ${selector ?? "the page"}`);
}

async function openPhone(options) {
  const view = await session.open("/", { phone: true, ...options });
  await view.page.locator(".m-tabbar").waitFor();
  return view;
}

/** Picks a file in the open backup dialog through the browser's chooser. */
async function importFile(page, name, text) {
  const box = dialog(page, "Sao lưu và khôi phục");
  const chooser = page.waitForEvent("filechooser");
  await box.getByRole("button", { name: "Nhập file…" }).click();
  await (await chooser).setFiles({ name, mimeType: "application/json", buffer: Buffer.from(text) });
  return box;
}

describe("documents nested deeper than the page can write back", () => {
  it("a stored document at the limit loads and keeps being saved; one level deeper is refused and left as it was", async () => {
    const atLimit = await openWidget(session, { seed: nestedText(MAX_NESTING) });
    assert.equal(await atLimit.page.locator(".notice").count(), 0);
    await openDay(atLimit.page, 17);
    await quickLog(atLimit.page, "Vệ sinh");
    await atLimit.page.waitForFunction((key) => localStorage.getItem(key).includes('"type":"poop"'), STORAGE_KEY);
    assert.equal(depthOf(await storedText(atLimit.page)), MAX_NESTING, "written back whole");
    assert.deepEqual(atLimit.errors, []);
    await atLimit.close();

    const seed = nestedText(MAX_NESTING + 1);
    const past = await openWidget(session, { seed });
    const notice = past.page.locator(".notice");
    assert.equal(await notice.innerText(), `Không đọc được dữ liệu: ${TOO_DEEP}`);
    // The document was not read, so neither was the statistics answer.
    await answerConsent(past.page, false);
    await screenshot(past.page, "widget-too-deep-notice");
    await noSeriousViolations(past.page);
    await past.page.getByRole("button", { name: "Thêm thú cưng" }).first().click();
    const form = dialog(past.page, "Thêm thú cưng");
    await form.getByLabel("Tên", { exact: true }).fill("Bơ");
    await form.getByRole("button", { name: "Lưu", exact: true }).click();
    await past.page.locator(".pet-row", { hasText: "Bơ" }).waitFor();
    await past.page.waitForTimeout(500);
    assert.equal(await storedText(past.page), seed, "the stored document stays as it was found");
    assert.deepEqual(past.errors, []);
    await past.close();

    const phone = await openPhone({ seed });
    assert.equal(await phone.page.locator(".m-notice").innerText(), `Không đọc được dữ liệu: ${TOO_DEEP}`);
    await answerConsent(phone.page, false);
    await screenshot(phone.page, "phone-too-deep-notice");
    await noSeriousViolations(phone.page, ".m-notice");
    await phone.close();
  });

  it("an import file at the limit is offered for merging; one level deeper, and 6,000 deep, are refused", async () => {
    const { page, errors, close } = await openWidget(session, { seed: careDocument({ pets: [pet({ name: "Mochi" })] }) });
    await openBackupDialog(page);
    let box = await importFile(page, "sau.json", nestedText(MAX_NESTING));
    await box.locator(".bk-incoming").getByText("File có 1 thú cưng, 0 ghi chép.").waitFor();
    for (const levels of [MAX_NESTING + 1, 6_000]) {
      box = await importFile(page, "sau.json", nestedText(levels));
      assert.equal(await box.getByRole("alert").innerText(), TOO_DEEP, `${levels} levels`);
      assert.equal(await box.locator(".bk-incoming").count(), 0);
    }
    await screenshot(page, "widget-import-too-deep");
    await noSeriousViolations(page, ".modal");
    assert.equal((await readStored(page)).pets.length, 1);
    assert.deepEqual(errors, []);
    await close();

    const phone = await openPhone({ seed: careDocument({ pets: [pet({ name: "Mochi" })] }) });
    await phone.page.getByRole("button", { name: "Cài đặt" }).click();
    const chooser = phone.page.waitForEvent("filechooser");
    await phone.page.getByRole("button", { name: "Nhập file…" }).click();
    await (await chooser).setFiles({ name: "sau.json", mimeType: "application/json", buffer: Buffer.from(nestedText(6_000)) });
    const refusal = phone.page.locator(".backup").getByRole("alert");
    assert.equal(await refusal.innerText(), TOO_DEEP);
    await refusal.scrollIntoViewIfNeeded();
    await screenshot(phone.page, "phone-import-too-deep");
    await noSeriousViolations(phone.page, ".backup");
    await phone.close();
  });
});

/** An SVG of 10^6 drawn squares in a few kilobytes: six levels of ten nested copies each. */
function millionUseSvg() {
  let defs = '<rect id="l0" width="1" height="1"/>';
  for (let level = 1; level <= 6; level++) {
    defs += `<g id="l${level}">${`<use href="#l${level - 1}"/>`.repeat(10)}</g>`;
  }
  return `<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256"><defs>${defs}</defs><use href="#l6"/></svg>`;
}

describe("photos", () => {
  const svg = millionUseSvg();
  const svgAvatar = `data:image/svg+xml;base64,${Buffer.from(svg).toString("base64")}`;

  it("a stored SVG avatar of a million drawn squares is never drawn: the species picture stands in, and the value is kept", async () => {
    const mochi = pet({ name: "Mochi", species: "snake", avatar: svgAvatar });
    const bo = pet({ name: "Bơ", species: "snake" });
    const { page, errors, close } = await openWidget(session, { seed: careDocument({ pets: [mochi, bo] }) });
    const picture = (name) => page.locator(".pet-row", { hasText: name }).locator("img.avatar").getAttribute("src");
    assert.equal(await picture("Mochi"), await picture("Bơ"), "the snake's picture");
    await page.locator(".pet-row", { hasText: "Bơ" }).click();
    await page.waitForFunction((key) => localStorage.getItem(key).includes('"selectedPetId"'), STORAGE_KEY);
    assert.equal((await readStored(page)).pets[0].avatar, svgAvatar, "the stored value stays as it was");
    await screenshot(page, "widget-svg-avatar");
    assert.deepEqual(errors, []);
    await close();

    const phone = await openPhone({ seed: careDocument({ pets: [mochi, bo] }) });
    const cards = phone.page.locator("img.avatar");
    assert.ok((await cards.count()) >= 2);
    for (const src of await cards.evaluateAll((images) => images.map((img) => img.getAttribute("src")))) {
      assert.ok(!src.startsWith("data:image/svg"), src.slice(0, 40));
    }
    await screenshot(phone.page, "phone-svg-avatar");
    await phone.close();
  });

  it("an SVG picked as a photo is refused with \"Không đọc được ảnh\", also under a PNG's name and type", async () => {
    for (const layout of ["widget", "phone"]) {
      const seed = careDocument({ pets: [pet({ name: "Mochi" })] });
      const { page, errors, close } = layout === "widget" ? await openWidget(session, { seed }) : await openPhone({ seed });
      if (layout === "widget") await page.locator(".add-pet").click();
      else await page.getByRole("button", { name: /Thêm/ }).first().click();
      const form = dialog(page, "Thêm thú cưng");
      await form.waitFor();
      const shown = await form.locator("img.avatar").getAttribute("src");
      for (const file of [
        { name: "anh.svg", mimeType: "image/svg+xml", buffer: Buffer.from(svg) },
        { name: "anh.png", mimeType: "image/png", buffer: Buffer.from(svg) },
      ]) {
        const chooser = page.waitForEvent("filechooser");
        await form.getByRole("button", { name: "Tải ảnh lên" }).first().click();
        await (await chooser).setFiles(file);
        await form.locator(".form-err", { hasText: "Không đọc được ảnh" }).waitFor();
        assert.equal(await form.locator("img.avatar").getAttribute("src"), shown, file.name);
        assert.equal(await form.getByRole("button", { name: "Dùng ảnh mặc định" }).count(), 0);
      }
      await form.locator(".form-err").scrollIntoViewIfNeeded();
      await screenshot(page, `${layout}-svg-photo-refused`);
      await noSeriousViolations(page, ".modal");
      assert.deepEqual(errors, []);
      await close();
    }
  });
});

/** Fills the page's browser storage to the last character it takes. */
async function fillStorage(page) {
  await page.evaluate(() => {
    for (let size = 1 << 22; size >= 1; size >>= 1) {
      const block = "x".repeat(size);
      for (let i = 0; ; i++) {
        try {
          localStorage.setItem(`filler-${size}-${i}`, block);
        } catch {
          break;
        }
      }
    }
  });
}

const emptyStorageFiller = (page) =>
  page.evaluate(() => {
    for (const key of Object.keys(localStorage)) if (key.startsWith("filler-")) localStorage.removeItem(key);
  });

describe("a save that fails", () => {
  const failed = /^Chưa lưu được dữ liệu: .*quota/;

  it("shows in the widget's notice bar as soon as it fails, and goes after the next save that works", async () => {
    const { page, close } = await openWidget(session, { seed: careDocument({ pets: [pet({ name: "Mochi" })] }) });
    await fillStorage(page);
    await openDay(page, 17);
    await quickLog(page, "Vệ sinh");
    const line = page.locator(".notice");
    await line.waitFor();
    assert.match(await line.innerText(), failed);
    await page.keyboard.press("Escape");
    await screenshot(page, "widget-save-failed-line");
    await noSeriousViolations(page, ".notice");

    await emptyStorageFiller(page);
    await openDay(page, 17);
    await quickLog(page, "Vệ sinh");
    await line.waitFor({ state: "detached" });
    assert.equal((await readStored(page)).events.filter((e) => e.type === "poop").length, 2, "the unsaved change went with it");
    await close();
  });

  it("shows in the phone's notice bar too", async () => {
    const { page, close } = await openPhone({ seed: careDocument({ pets: [pet({ name: "Mochi" })] }) });
    await fillStorage(page);
    await page.getByRole("button", { name: "Cài đặt" }).click();
    await page.getByRole("combobox", { name: "Giờ nhắc" }).selectOption("21");
    const line = page.locator(".m-notice");
    await line.waitFor();
    assert.match(await line.innerText(), failed);
    await screenshot(page, "phone-save-failed-line");
    await noSeriousViolations(page, ".m-notice");

    await emptyStorageFiller(page);
    await page.getByRole("combobox", { name: "Giờ nhắc" }).selectOption("20");
    await line.waitFor({ state: "detached" });
    assert.equal((await readStored(page)).settings.remindHour, 20);
    await close();
  });

  it("shows over the phone's pet page and day sheet, where the change was made", async () => {
    const { page, close } = await openPhone({ seed: careDocument({ pets: [pet({ name: "Mochi" })] }) });
    await fillStorage(page);
    await page.getByRole("button", { name: /Mochi/ }).first().click();
    await page.locator(".m-pet .cal-cell", { hasText: /^17/ }).click();
    const sheet = page.locator(".sheet[role=dialog]");
    await sheet.waitFor();
    await sheet.locator(".quick-btn", { hasText: "Vệ sinh" }).click();
    const line = page.getByRole("alert").filter({ hasText: failed });
    await line.waitFor();
    const onTop = () =>
      line.evaluate((el) => {
        const r = el.getBoundingClientRect();
        return el.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
      });
    assert.ok(await onTop(), "the line is drawn over the layers");
    await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== "running"));
    await screenshot(page, "phone-save-failed-over-day-sheet");
    await noSeriousViolations(page, ".m-notice");

    // Closed by its own button, the day sheet stays; the next failure brings it back.
    await line.getByRole("button", { name: "Đóng" }).click();
    await line.waitFor({ state: "detached" });
    assert.ok(await sheet.isVisible());
    await sheet.locator(".quick-btn", { hasText: "Vệ sinh" }).click();
    await line.waitFor();
    assert.ok(await onTop());
    await emptyStorageFiller(page);
    await sheet.locator(".quick-btn", { hasText: "Vệ sinh" }).click();
    await line.waitFor({ state: "detached" });
    assert.equal((await readStored(page)).events.filter((e) => e.type === "poop").length, 3);
    await close();
  });
});
