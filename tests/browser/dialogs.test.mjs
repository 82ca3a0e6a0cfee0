// Dialogs on the built page in Chromium, driven by real key and pointer presses: which one an
// Escape closes, where Tab can take the focus while one is open and where it goes when it closes,
// whether the pet form's error line can be seen, and how far the notification dialog's backdrop
// reaches. Desktop widget at 640×440 and phone layout at 390×844.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { careDocument, day, event, pet } from "./fixtures.mjs";
import { PAGE_DIR, screenshot, seriousViolations, startSession } from "./harness.mjs";
import { dialog, openBackupDialog, openDay, openInShell, openWidget, openWidgetInShell, showTab } from "./widget-steps.mjs";

let session;
before(async () => {
  session = await startSession(PAGE_DIR);
});
after(async () => {
  await session?.close();
});

const mochi = pet({ name: "Mochi", species: "snake", prey: "chuột", feedIntervalDays: 7 });
const bo = pet({ name: "Bơ", species: "turtle", feedIntervalDays: 3 });
const family = () =>
  careDocument({
    pets: [mochi, bo],
    events: [event(mochi, day(-7), "fed", { text: "chuột" }), event(mochi, day(-3), "poop"), event(bo, day(-1), "fed")],
  });

const SETTINGS_FAILED = "Không mở được phần cài đặt thông báo của hệ thống.";

/** Two frames: whatever one key press set off has been drawn. */
const settle = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

/** What has the keyboard focus, as a person would name it. */
const focused = (page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    if (!el || el === document.body) return "nothing";
    return el.getAttribute("aria-label") || el.getAttribute("title") || el.textContent.trim() || el.tagName.toLowerCase();
  });

/**
 * Presses `key` `times` times; after every press the focus must be inside `box`. Answers the
 * names of the controls it went through, in order.
 */
async function pressWithin(page, box, key, times) {
  const seen = [];
  for (let i = 1; i <= times; i++) {
    await page.keyboard.press(key);
    const inside = await box.evaluate((el) => el.contains(document.activeElement));
    const name = await focused(page);
    assert.ok(inside, `${key} press ${i} took the focus out of the dialog, to ${name}`);
    seen.push(name);
  }
  return seen;
}

/** True when the whole of `locator` lies in the visible part of its scrolling parent and on top there. */
function wholeInSight(locator) {
  return locator.evaluate((el) => {
    const box = el.getBoundingClientRect();
    let view = { top: 0, bottom: innerHeight, left: 0, right: innerWidth };
    for (let up = el.parentElement; up; up = up.parentElement) {
      const { overflowY } = getComputedStyle(up);
      if (overflowY !== "auto" && overflowY !== "scroll" && overflowY !== "hidden") continue;
      const r = up.getBoundingClientRect();
      view = { top: Math.max(view.top, r.top), bottom: Math.min(view.bottom, r.bottom), left: Math.max(view.left, r.left), right: Math.min(view.right, r.right) };
    }
    const within = box.height > 0 && box.top >= view.top - 0.5 && box.bottom <= view.bottom + 0.5 && box.left >= view.left - 0.5 && box.right <= view.right + 0.5;
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return within && hit !== null && el.contains(hit);
  });
}

/** How many pixels between the bottom of `upper` and the top of `lower` differ from the first of them. */
async function drawnBetween(page, upper, lower) {
  const [a, b] = [await upper.boundingBox(), await lower.boundingBox()];
  const clip = { x: Math.min(a.x, b.x), y: Math.ceil(a.y + a.height), width: Math.max(a.width, b.width), height: 0 };
  clip.height = Math.floor(b.y) - clip.y;
  assert.ok(clip.height > 0, "the line lies below the advice");
  const png = (await page.screenshot({ clip, animations: "disabled" })).toString("base64");
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let drawn = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (Math.max(Math.abs(data[i] - data[0]), Math.abs(data[i + 1] - data[1]), Math.abs(data[i + 2] - data[2])) > 8) drawn += 1;
    }
    return drawn;
  }, png);
}

async function noSeriousViolations(page, selector) {
  await page.mouse.move(0, 0);
  assert.deepEqual(await seriousViolations(page, selector), [], `axe on ${selector ?? "the page"}`);
}

async function pressOn(page, locator) {
  const box = await locator.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

/** Opens the profile's care panel and turns the reminder switch on, which asks for the permission. */
async function askPermission(page) {
  const toggle = page.getByRole("switch", { name: "Bật thông báo cho Mochi" });
  await pressOn(page, toggle);
  const box = page.getByRole("alertdialog", { name: "Thông báo đang tắt" });
  await box.waitFor();
  return box;
}

/** Opens the notification dialog from the shown care panel, goes round it with Tab both ways and closes it. */
async function notificationDialogRound({ page, errors, close }) {
  const box = await askPermission(page);
  const forward = await pressWithin(page, box, "Tab", 5);
  assert.ok(forward.includes("Để sau") && forward.includes("Mở cài đặt"), `Tab goes round both buttons: ${forward}`);
  await pressWithin(page, box, "Shift+Tab", 5);
  await pressOn(page, box.getByRole("button", { name: "Để sau" }));
  await box.waitFor({ state: "detached" });
  assert.equal(await focused(page), "Bật thông báo cho Mochi");
  assert.deepEqual(errors, []);
  await close();
}

describe("Escape in the widget", () => {
  // Each opens something over the day panel of the 10th; the first Escape must close only that.
  const over = [
    {
      what: "the pet list's add form",
      open: async (page) => {
        await pressOn(page, page.locator(".add-pet"));
        return dialog(page, "Thêm thú cưng");
      },
    },
    { what: "the backup dialog", open: (page) => openBackupDialog(page) },
  ];
  for (const { what, open } of over) {
    it(`closes ${what} first and the day panel with the next press`, async () => {
      const { page, errors, close } = await openWidget(session, { seed: family() });
      const panel = await openDay(page, 10);
      const upper = await open(page);
      await upper.waitFor();
      await page.keyboard.press("Escape");
      await upper.waitFor({ state: "detached" });
      await settle(page);
      assert.ok(await panel.isVisible(), "the day panel stays open under it");
      await page.keyboard.press("Escape");
      await panel.waitFor({ state: "detached" });
      assert.deepEqual(errors, []);
      await close();
    });
  }

  // Opened on the profile tab while a day is selected: the day panel must come back on the calendar.
  const hidingDay = [
    {
      what: "the edit form",
      start: (seed) => openWidget(session, { seed }),
      open: async (page) => {
        await pressOn(page, page.getByRole("button", { name: "Sửa hồ sơ", exact: true }));
        return dialog(page, "Sửa thú cưng");
      },
    },
    { what: "the notification dialog", start: (stored) => openWidgetInShell(session, { stored }), open: askPermission },
  ];
  for (const { what, start, open } of hidingDay) {
    it(`closes ${what} and keeps the selected day`, async () => {
      const { page, errors, close } = await start(family());
      await openDay(page, 10);
      // The day panel covers the tab bar; the keyboard still reaches the tabs.
      await page.getByRole("tab", { name: "Hồ sơ" }).press("Enter");
      const upper = await open(page);
      await page.keyboard.press("Escape");
      await upper.waitFor({ state: "detached" });
      await settle(page);
      await showTab(page, "Lịch");
      await page.locator(".sheet[role=dialog]").waitFor();
      assert.deepEqual(errors, []);
      await close();
    });
  }
});

describe("focus in the widget's dialogs", () => {
  it("keeps Tab inside the consent question, also after a press beside it", async () => {
    const { page, errors, close } = await openWidget(session, { seed: careDocument({ pets: [mochi], settings: {} }) });
    const consent = dialog(page, "Thống kê ẩn danh");
    await consent.waitFor();
    await page.mouse.click(20, 220);
    const forward = await pressWithin(page, consent, "Tab", 5);
    assert.ok(forward.includes("Không") && forward.includes("Đồng ý"), `Tab goes round both answers: ${forward}`);
    await pressWithin(page, consent, "Shift+Tab", 5);
    await page.keyboard.press("Enter");
    await consent.waitFor({ state: "detached" });
    assert.equal(await dialog(page, "Sao lưu và khôi phục").count(), 0);
    assert.deepEqual(errors, []);
    await close();
  });

  it("keeps Tab inside the pet form and gives the focus back to the add button", async () => {
    const { page, errors, close } = await openWidget(session, { seed: family() });
    await pressOn(page, page.locator(".add-pet"));
    const form = dialog(page, "Thêm thú cưng");
    await form.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("placeholder")), "vd: Mochi", "the name field has the focus");
    const back = await pressWithin(page, form, "Shift+Tab", 5);
    assert.ok(back.includes("Lưu"), `Shift+Tab from the top goes round to the last button: ${back}`);
    const forward = await pressWithin(page, form, "Tab", 45);
    assert.ok(forward.includes("Tải ảnh lên") && forward.includes("Huỷ"), `Tab goes through the whole form: ${forward}`);
    await page.keyboard.press("Escape");
    await form.waitFor({ state: "detached" });
    assert.equal(await page.evaluate(() => document.activeElement?.classList.contains("add-pet")), true);
    assert.deepEqual(errors, []);
    await close();
  });

  it("keeps Tab inside the backup dialog and gives the focus back to the gear", async () => {
    const { page, errors, close } = await openWidget(session, { seed: family() });
    const box = await openBackupDialog(page);
    await pressWithin(page, box, "Shift+Tab", 4);
    const forward = await pressWithin(page, box, "Tab", 14);
    assert.ok(forward.includes("Đóng") && forward.includes("Xuất file"), `Tab goes round the dialog: ${forward}`);
    await page.keyboard.press("Escape");
    await box.waitFor({ state: "detached" });
    assert.equal(await focused(page), "Sao lưu & khôi phục");
    assert.deepEqual(errors, []);
    await close();
  });

  it("keeps Tab inside the notification dialog and gives the focus back to the reminder switch", async () => {
    const view = await openWidgetInShell(session, { stored: family() });
    await showTab(view.page, "Hồ sơ");
    await notificationDialogRound(view);
  });
});

describe("focus in the phone layout's dialogs", () => {
  it("keeps Tab inside the consent question at the first start", async () => {
    const { page, errors, close } = await session.open("/", { phone: true, seed: careDocument({ pets: [mochi], settings: {} }) });
    const consent = dialog(page, "Thống kê ẩn danh");
    await consent.waitFor();
    await page.mouse.click(10, 60);
    await pressWithin(page, consent, "Tab", 5);
    await pressWithin(page, consent, "Shift+Tab", 5);
    assert.deepEqual(errors, []);
    await close();
  });

  it("keeps Tab inside the pet form, past the notice bar above the screens, and gives the focus back", async () => {
    const { page, close } = await session.open("/", { phone: true, seed: '{"pets": [}' });
    await page.getByRole("alert").waitFor();
    await dialog(page, "Thống kê ẩn danh").getByRole("button", { name: "Không" }).click();
    const opener = page.locator(".m-screen").getByRole("button", { name: "Thêm thú cưng" }).first();
    await pressOn(page, opener);
    const form = dialog(page, "Thêm thú cưng");
    await form.waitFor();
    const back = await pressWithin(page, form, "Shift+Tab", 5);
    assert.ok(back.includes("Lưu"), `Shift+Tab goes round to the last button: ${back}`);
    await pressWithin(page, form, "Tab", 8);
    await pressOn(page, form.getByRole("button", { name: "Huỷ" }));
    await form.waitFor({ state: "detached" });
    assert.equal(await opener.evaluate((el) => el === document.activeElement), true, "the focus is back on the add button");
    await close();
  });

  it("keeps Tab inside the notification dialog and gives the focus back to the switch", async () => {
    const view = await openInShell(session, { stored: family(), phone: true });
    await view.page.getByRole("button", { name: /Mochi/ }).first().click();
    await view.page.getByRole("button", { name: "Hồ sơ", exact: true }).click();
    await notificationDialogRound(view);
  });
});

describe("the pet form's error line", () => {
  const NOT_A_PICTURE = { name: "meo.png", mimeType: "image/png", buffer: Buffer.from("chỉ là chữ, không phải ảnh") };
  // Each refusal, with what the person does first and the field that must take the focus.
  const refusals = [
    { text: "Nhập tên thú cưng", field: "vd: Mochi", shot: "name", before: async () => {} },
    {
      text: "Ngày sinh không được ở tương lai",
      field: "input",
      shot: "birth-day",
      before: async (page, form) => {
        await form.getByPlaceholder("vd: Mochi").fill("Mochi");
        await form.getByLabel("Ngày sinh", { exact: true }).fill(day(3));
      },
    },
    {
      text: "Không đọc được ảnh",
      field: "Tải ảnh lên",
      shot: "photo",
      before: async (page, form) => {
        const chooser = page.waitForEvent("filechooser");
        await pressOn(page, form.locator(".avatar-btn"));
        await (await chooser).setFiles(NOT_A_PICTURE);
      },
      // The refusal comes from the picker itself, not from "Lưu".
      noSave: true,
    },
  ];
  const layouts = [
    { name: "widget", open: (seed) => openWidget(session, { seed }), shot: "widget" },
    {
      name: "phone",
      open: async (seed) => {
        const view = await session.open("/", { phone: true, seed });
        await view.page.locator(".m-tabbar").waitFor();
        return view;
      },
      shot: "phone",
    },
  ];
  for (const layout of layouts) {
    it(`is in sight with the field at fault focused (${layout.name})`, async () => {
      const { page, errors, close } = await layout.open(family());
      for (const [i, refusal] of refusals.entries()) {
        await pressOn(page, page.getByRole("button", { name: "Thêm thú cưng" }).first());
        const form = dialog(page, "Thêm thú cưng");
        await form.waitFor();
        await refusal.before(page, form);
        // Back at the top of the form, as a person who filled it in from there.
        await form.locator(".modal-body").hover();
        await page.mouse.wheel(0, -3000);
        if (!refusal.noSave) await pressOn(page, form.getByRole("button", { name: "Lưu", exact: true }));
        const line = form.getByRole("alert");
        await line.getByText(refusal.text).waitFor();
        await settle(page);
        assert.ok(await wholeInSight(line), `"${refusal.text}" is in sight`);
        const at = await page.evaluate(() => document.activeElement?.getAttribute("placeholder") ?? document.activeElement?.getAttribute("title") ?? document.activeElement?.tagName.toLowerCase());
        assert.equal(at, refusal.field, `the field at fault has the focus after "${refusal.text}"`);
        assert.ok(await wholeInSight(page.locator(":focus")), `the field at fault is in sight after "${refusal.text}"`);
        await screenshot(page, `${layout.shot}-pet-form-error-${refusal.shot}`);
        if (i === 0) await noSeriousViolations(page, ".modal");
        await page.keyboard.press("Escape");
        await form.waitFor({ state: "detached" });
      }
      assert.deepEqual(errors, []);
      await close();
    });
  }
});

describe("the notification dialog", () => {
  it("covers the whole widget card, title bar and pet list included", async () => {
    const { page, errors, close } = await openWidgetInShell(session, { stored: family() });
    await showTab(page, "Hồ sơ");
    const box = await askPermission(page);
    const backdrop = page.locator(".modal-backdrop", { has: box });
    // The card's inside: all of it but its 1 px border.
    const inside = await page.locator(".widget").evaluate((card) => {
      const r = card.getBoundingClientRect();
      return { x: r.x + card.clientLeft, y: r.y + card.clientTop, width: card.clientWidth, height: card.clientHeight };
    });
    assert.deepEqual(await backdrop.boundingBox(), inside);
    await screenshot(page, "widget-notification-dialog");
    await noSeriousViolations(page, ".modal-backdrop");
    // A press on the title bar's gear or the pet list's add button reaches the backdrop, not them.
    for (const under of [page.getByTitle("Sao lưu & khôi phục"), page.locator(".add-pet")]) {
      const hit = await under.evaluate((el) => {
        const r = el.getBoundingClientRect();
        return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)?.className;
      });
      assert.equal(hit, "modal-backdrop consent-backdrop");
    }
    await pressOn(page, page.locator(".add-pet"));
    await box.waitFor({ state: "detached" });
    await settle(page);
    assert.equal(await dialog(page, "Thêm thú cưng").count(), 0, "the press beside the dialog only closed it");
    assert.deepEqual(errors, []);
    await close();
  });

  it("says so when the system's settings cannot be opened, and closes once they open", async () => {
    const { page, errors, close } = await openWidgetInShell(session, { stored: family() });
    await page.evaluate(() => (window.fakeShell.fail.open_notification_settings = "no settings program"));
    await showTab(page, "Hồ sơ");
    const box = await askPermission(page);
    await pressOn(page, box.getByRole("button", { name: "Mở cài đặt" }));
    await box.getByText(SETTINGS_FAILED).waitFor();
    assert.equal(await page.evaluate(() => localStorage.getItem("mossfern-pending-remind")), mochi.id, "the pet still waits");
    assert.equal(await drawnBetween(page, box.locator(".bk-help"), box.getByText(SETTINGS_FAILED)), 0,
      "nothing is drawn between the advice and the line");
    await screenshot(page, "widget-notification-settings-failed");
    await noSeriousViolations(page, ".modal-backdrop");
    await page.evaluate(() => delete window.fakeShell.fail.open_notification_settings);
    await pressOn(page, box.getByRole("button", { name: "Mở cài đặt" }));
    await box.waitFor({ state: "detached" });
    assert.deepEqual(errors, []);
    await close();
  });

  it("covers the whole phone screen and says when the settings cannot be opened", async () => {
    const { page, errors, close } = await openInShell(session, { stored: family(), phone: true });
    await page.evaluate(() => (window.fakeShell.fail["plugin:mossfern-native|open_notification_settings"] = "no activity"));
    await page.getByRole("button", { name: /Mochi/ }).first().click();
    await page.getByRole("button", { name: "Hồ sơ", exact: true }).click();
    const box = await askPermission(page);
    const backdrop = await page.locator(".modal-backdrop", { has: box }).boundingBox();
    assert.deepEqual(backdrop, { x: 0, y: 0, width: 390, height: 844 });
    await pressOn(page, box.getByRole("button", { name: "Mở cài đặt" }));
    await box.getByText(SETTINGS_FAILED).waitFor();
    await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== "running"));
    assert.equal(await drawnBetween(page, box.locator(".bk-help"), box.getByText(SETTINGS_FAILED)), 0);
    await screenshot(page, "phone-notification-settings-failed");
    await noSeriousViolations(page, ".modal-backdrop");
    assert.deepEqual(errors, []);
    await close();
  });
});
