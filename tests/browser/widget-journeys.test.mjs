// Desktop widget journeys on the built page in Chromium at 640×440, in a plain browser keeping
// the document in browser storage: each starts from a seeded (or empty) "mossfern-data" and
// checks what is stored afterwards. Screenshots of every screen go to SCREENS_DIR.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { careDocument, day, event, pet, task, TODAY } from "./fixtures.mjs";
import { PAGE_DIR, readStored, screenshot, seriousViolations, startSession, waitForStored } from "./harness.mjs";
import {
  addPet,
  answerConsent,
  calendarTitle,
  chooseImportFile,
  closeBackupDialog,
  dayCell,
  dialog,
  fillPetForm,
  live,
  openBackupDialog,
  openDay,
  openEditForm,
  openWidget,
  openWidgetInShell,
  quickLog,
  saveForm,
  selectPet,
  shellCalls,
  showTab,
} from "./widget-steps.mjs";

let session;
before(async () => {
  session = await startSession(PAGE_DIR);
});
after(async () => {
  await session?.close();
});

const mochi = pet({ name: "Mochi", species: "snake", morph: "Ball python Pastel", prey: "chuột", feedIntervalDays: 7, birthDate: "2024-05-02" });
const bo = pet({ name: "Bơ", species: "turtle", feedIntervalDays: 3 });
const mun = pet({ name: "Mun", species: "cat", feedIntervalDays: 1 });
const family = () =>
  careDocument({
    pets: [mochi, bo, mun],
    events: [
      event(mochi, day(-14), "fed", { text: "chuột" }),
      event(mochi, day(-7), "fed", { text: "chuột" }),
      event(mochi, day(-3), "poop"),
      event(mochi, day(-20), "shed"),
      event(mochi, day(-40), "weight", { value: 760 }),
      event(mochi, day(-20), "weight", { value: 800 }),
      event(bo, day(-1), "fed"),
      event(mun, TODAY, "fed", { time: "07:00" }),
    ],
    tasks: [task(mochi, { name: "Thay nước", everyDays: 3, startDate: day(-3) })],
  });

async function noSeriousViolations(page, selector) {
  // Audit the resting look, not the hover colour of the button just pressed.
  await page.mouse.move(0, 0);
  assert.deepEqual(await seriousViolations(page, selector), [], `axe on ${selector ?? "the page"}`);
}

describe("desktop widget", () => {
  it("first run: asks the consent question over the welcome block, then adds the first pet past the form's refusals", async () => {
    const { page, errors, close } = await openWidget(session);
    const consent = dialog(page, "Thống kê ẩn danh");
    await consent.waitFor();
    await screenshot(page, "widget-consent");
    await noSeriousViolations(page, ".consent-backdrop");
    await page.keyboard.press("Escape");
    assert.ok(await consent.isVisible(), "Escape leaves the question open");
    await answerConsent(page, false);
    let stored = await waitForStored(page, (doc) => doc.settings.analyticsConsent === false);
    assert.match(stored.settings.analyticsId, /^[0-9a-f-]{36}$/);

    assert.equal(await page.getByRole("tablist").count(), 0);
    await page.locator(".welcome").getByText("Thêm thú cưng đầu tiên để bắt đầu ghi lịch ăn, vệ sinh, lột da…").waitFor();
    await screenshot(page, "widget-welcome");

    await page.locator(".welcome").getByRole("button", { name: "Thêm thú cưng" }).click();
    const form = dialog(page, "Thêm thú cưng");
    await saveForm(form);
    await form.getByRole("alert").getByText("Nhập tên thú cưng").waitFor();
    await fillPetForm(form, { name: "  Mochi  ", birthDate: day(3), weight: "1.240", prey: "chuột" });
    await saveForm(form);
    await form.getByRole("alert").getByText("Ngày sinh không được ở tương lai").waitFor();
    await screenshot(page, "widget-pet-form-error");
    await noSeriousViolations(page, ".modal");
    await fillPetForm(form, { birthDate: "2025-01-02" });
    await saveForm(form);
    await form.waitFor({ state: "detached" });

    stored = await waitForStored(page, (doc) => doc.pets.length === 1);
    const [saved] = stored.pets;
    assert.equal(saved.name, "Mochi");
    assert.equal(saved.birthDate, "2025-01-02");
    assert.equal(saved.species, "snake");
    assert.equal(stored.settings.selectedPetId, saved.id);
    const weighings = stored.events.filter((e) => e.type === "weight");
    assert.deepEqual(weighings.map((e) => [e.petId, e.date, e.value]), [[saved.id, TODAY, 1.24]]);
    await page.getByRole("tab", { name: "Lịch" }).waitFor();
    await page.locator(".pet-row.selected", { hasText: "Mochi" }).waitFor();
    assert.deepEqual(errors, []);
    await close();
  });

  it("logs a meal with one press on today's prediction, and droppings with one press", async () => {
    const { page, errors, close } = await openWidget(session, { seed: family() });
    await screenshot(page, "widget-calendar");
    await noSeriousViolations(page);
    const panel = await openDay(page, 17);
    const expected = panel.locator(".expected-item", { hasText: "Cho ăn" });
    await screenshot(page, "widget-day-panel");
    await noSeriousViolations(page, ".sheet");
    await expected.getByRole("button", { name: "Xác nhận" }).click();
    await expected.waitFor({ state: "detached" });
    await quickLog(page, "Vệ sinh");

    const stored = await waitForStored(page, (doc) => doc.events.length === 10);
    const added = stored.events.slice(8).map(({ petId, date, type, time, text, qty }) => ({ petId, date, type, time, text, qty }));
    assert.deepEqual(added, [
      { petId: mochi.id, date: TODAY, type: "fed", time: "09:30", text: "chuột", qty: 1 },
      { petId: mochi.id, date: TODAY, type: "poop", time: "09:30", text: undefined, qty: undefined },
    ]);
    assert.equal(await panel.locator(".day-events li").count(), 2);
    assert.deepEqual(errors, []);
    await close();
  });

  it("logs a past meal and fills in the meals missed since then", async () => {
    const cat = pet({ name: "Mun", species: "cat", prey: "pate", feedIntervalDays: 2 });
    const seed = careDocument({ pets: [cat], events: [event(cat, day(-12), "fed"), event(cat, day(-10), "fed")] });
    const { page, errors, close } = await openWidget(session, { seed });
    const panel = await openDay(page, 9);
    await quickLog(page, "Cho ăn");
    const food = panel.getByPlaceholder("Thức ăn (vd: chuột đông lạnh)");
    assert.equal(await food.inputValue(), "pate");
    await panel.getByRole("button", { name: "Lưu", exact: true }).click();
    const offer = panel.locator(".backfill");
    await offer.waitFor();
    await screenshot(page, "widget-fill-in-offer");
    const [, count] = (await offer.innerText()).match(/Tự điền (\d+) bữa ăn từ 11\/12 đến 15\/12\?/) ?? [];
    assert.equal(count, "3");
    await offer.getByRole("button", { name: "Tự điền", exact: true }).click();
    await offer.waitFor({ state: "detached" });

    const stored = await waitForStored(page, (doc) => doc.events.length === 6);
    const meal = stored.events[2];
    assert.deepEqual([meal.date, meal.type, meal.text, meal.qty], [day(-8), "fed", "pate", 1]);
    const filled = stored.events.slice(3).map(({ date, type, time, text, qty, auto }) => ({ date, type, time, text, qty, auto }));
    assert.deepEqual(
      filled,
      [day(-6), day(-4), day(-2)].map((date) => ({ date, type: "fed", time: "", text: "pate", qty: 1, auto: true })),
    );
    assert.deepEqual(errors, []);
    await close();
  });

  it("moves between months and comes back with the title button", async () => {
    const { page, errors, close } = await openWidget(session, { seed: family() });
    assert.equal(await calendarTitle(page), "Tháng 12 2026");
    await page.getByRole("button", { name: "Tháng sau" }).click();
    await page.getByRole("button", { name: "Tháng sau" }).click();
    assert.equal(await calendarTitle(page), "Tháng 2 2027");
    assert.equal(await page.locator(".cal-cell:not(.empty)").count(), 28);
    for (let i = 0; i < 4; i++) await page.getByRole("button", { name: "Tháng trước" }).click();
    assert.equal(await calendarTitle(page), "Tháng 10 2026");
    await page.getByTitle("Về tháng hiện tại").click();
    assert.equal(await calendarTitle(page), "Tháng 12 2026");
    assert.match((await dayCell(page, 17).getAttribute("class")) ?? "", /\btoday\b/);
    assert.deepEqual(errors, []);
    await close();
  });

  it("shows a weight logged in the day panel in the profile's tile and chart", async () => {
    const { page, errors, close } = await openWidget(session, { seed: family() });
    const panel = await openDay(page, 17);
    await quickLog(page, "Cân nặng");
    const field = panel.getByPlaceholder("Cân nặng (gram)");
    await field.fill("845,5");
    await field.press("Enter");
    const stored = await waitForStored(page, (doc) => doc.events.some((e) => e.type === "weight" && e.date === TODAY));
    assert.equal(stored.events.at(-1).value, 845.5);

    await page.keyboard.press("Escape");
    await panel.waitFor({ state: "detached" });
    await showTab(page, "Hồ sơ");
    const profile = page.locator(".profile");
    await profile.locator(".tile", { hasText: "Cân nặng" }).getByText("845,5 g").waitFor();
    assert.equal(await profile.locator("svg.chart circle").count(), 3);
    await screenshot(page, "widget-profile");
    await noSeriousViolations(page);
    await profile.evaluate((el) => el.scrollTo(0, el.scrollHeight));
    await screenshot(page, "widget-profile-chart");
    assert.deepEqual(errors, []);
    await close();
  });

  it("crops a picked photo to a 256 px square and keeps it with the pet", async () => {
    const { page, errors, close } = await openWidget(session, { seed: family() });
    const photo = await page.evaluate(() => {
      const canvas = document.createElement("canvas");
      canvas.width = 400;
      canvas.height = 300;
      const g = canvas.getContext("2d");
      g.fillStyle = "#d33";
      g.fillRect(0, 0, 400, 300);
      g.fillStyle = "#3a3";
      g.fillRect(50, 0, 300, 300);
      return canvas.toDataURL("image/png").split(",")[1];
    });
    const form = await openEditForm(page);
    const chooser = page.waitForEvent("filechooser");
    await form.getByRole("button", { name: "Tải ảnh lên" }).first().click();
    await (await chooser).setFiles({ name: "mochi.png", mimeType: "image/png", buffer: Buffer.from(photo, "base64") });
    await form.getByRole("button", { name: "Dùng ảnh mặc định" }).waitFor();
    await screenshot(page, "widget-pet-form-photo");
    await saveForm(form);

    const stored = await waitForStored(page, (doc) => typeof doc.pets[0].avatar === "string");
    const avatar = stored.pets[0].avatar;
    assert.match(avatar, /^data:image\/jpeg;base64,/);
    const look = await page.evaluate(async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = 256;
      const g = canvas.getContext("2d");
      g.drawImage(image, 0, 0);
      const at = (x, y) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3));
      return { width: image.naturalWidth, height: image.naturalHeight, edge: at(2, 128), centre: at(128, 128) };
    }, avatar);
    assert.deepEqual([look.width, look.height], [256, 256]);
    // The centred square holds only the green middle; the red side bands are cut away.
    for (const pixel of [look.edge, look.centre]) assert.ok(pixel[1] > 120 && pixel[0] < 100, `green, got ${pixel}`);
    assert.deepEqual(errors, []);
    await close();
  });

  it("edits a pet, then deletes it with two presses", async () => {
    const { page, errors, close } = await openWidget(session, { seed: family() });
    let form = await openEditForm(page);
    await screenshot(page, "widget-pet-form-edit");
    await noSeriousViolations(page, ".modal");
    await fillPetForm(form, { name: "Mochi Pastel", morph: "" });
    await saveForm(form);
    await form.waitFor({ state: "detached" });
    let stored = await waitForStored(page, (doc) => doc.pets[0].name === "Mochi Pastel");
    assert.equal(stored.pets[0].morph, undefined);
    assert.equal(stored.pets[0].feedIntervalDays, 7);

    form = await openEditForm(page);
    await fillPetForm(form, { name: "Tên chưa lưu" });
    await form.getByRole("button", { name: "Xoá", exact: true }).click();
    await form.getByRole("button", { name: "Xoá hẳn Mochi Pastel?" }).click();
    await form.waitFor({ state: "detached" });
    stored = await waitForStored(page, (doc) => doc.pets[0].deleted === true);
    assert.deepEqual(live(stored).pets.map((p) => p.name), ["Bơ", "Mun"]);
    assert.ok(stored.events.filter((e) => e.petId === mochi.id).every((e) => e.deleted === true));
    assert.equal(stored.settings.selectedPetId, bo.id);
    await page.locator(".pet-row.selected", { hasText: "Bơ" }).waitFor();
    assert.equal(await page.locator(".pet-row", { hasText: "Mochi" }).count(), 0);
    assert.deepEqual(errors, []);
    await close();
  });

  it("sets the reminder hour and the privacy switch in the settings", async () => {
    const { page, errors, close } = await openWidget(session, { seed: family() });
    const box = await openBackupDialog(page);
    await screenshot(page, "widget-backup-dialog");
    await noSeriousViolations(page, ".modal");
    const hour = box.getByLabel("Giờ nhắc");
    assert.equal(await hour.inputValue(), "8");
    await hour.selectOption({ label: "21:00" });
    const privacy = box.getByRole("checkbox");
    assert.equal(await privacy.isChecked(), false);
    await privacy.check();
    const stored = await waitForStored(page, (doc) => doc.settings.remindHour === 21 && doc.settings.analyticsConsent === true);
    assert.equal(stored.settings.analyticsId, family().settings.analyticsId);
    assert.deepEqual(errors, []);
    await close();
  });

  it("exports a download, then imports a file by merging and by replacing", async () => {
    const { page, errors, close } = await openWidget(session, { seed: family() });
    const box = await openBackupDialog(page);
    const download = page.waitForEvent("download");
    await box.getByRole("button", { name: "Xuất file" }).click();
    const file = await download;
    assert.equal(file.suggestedFilename(), "mossfern-sao-luu-2026-12-17.json");
    const exported = JSON.parse(await (await file.createReadStream()).toArray().then((parts) => Buffer.concat(parts).toString("utf8")));
    assert.deepEqual(exported.settings, {});
    assert.equal(exported.pets.length, 3);
    await box.getByText("Đã xuất file sao lưu: mossfern-sao-luu-2026-12-17.json").waitFor();

    const stranger = pet({ name: "Đậu", species: "frog" });
    await chooseImportFile(page, "khac.json", careDocument({ pets: [stranger], events: [event(stranger, day(-2), "fed")] }));
    await screenshot(page, "widget-backup-incoming");
    await box.getByRole("button", { name: "Gộp vào" }).click();
    await box.getByText("Đã gộp xong: thêm 1 thú cưng, 1 ghi chép.").waitFor();
    let stored = await waitForStored(page, (doc) => doc.pets.length === 4);
    assert.deepEqual(live(stored).pets.map((p) => p.name), ["Mochi", "Bơ", "Mun", "Đậu"]);

    const only = pet({ name: "Sóc", species: "hamster" });
    await chooseImportFile(page, "thay.json", careDocument({ pets: [only], settings: { remindHour: 6 } }));
    await box.getByRole("button", { name: "Thay thế", exact: true }).click();
    await box.getByRole("button", { name: "Chắc chắn thay thế?" }).click();
    await box.getByText("Đã khôi phục từ file.").waitFor();
    stored = await waitForStored(page, (doc) => doc.pets.length === 1);
    assert.deepEqual(stored.pets.map((p) => p.name), ["Sóc"]);
    assert.equal(stored.settings.remindHour, undefined);
    assert.equal(stored.settings.analyticsConsent, false);
    await closeBackupDialog(page);
    // The remembered pet is gone with the replacement: the first pet of the new data is shown.
    await page.locator(".pet-row.selected", { hasText: "Sóc" }).waitFor();
    assert.deepEqual(errors, []);
    await close();
  });

  it("closes one thing per Escape: the backup dialog before the day panel", async () => {
    const { page, errors, close } = await openWidget(session, { seed: family() });
    const panel = await openDay(page, 10);
    await openBackupDialog(page);
    await page.keyboard.press("Escape");
    await dialog(page, "Sao lưu và khôi phục").waitFor({ state: "detached" });
    assert.ok(await panel.isVisible());
    await page.keyboard.press("Escape");
    await panel.waitFor({ state: "detached" });
    assert.deepEqual(errors, []);
    await close();
  });

  it("switches pets and tabs while the selected day stays", async () => {
    const { page, errors, close } = await openWidget(session, { seed: family() });
    await openDay(page, 16);
    await selectPet(page, "Bơ");
    await page.locator(".sheet .sheet-sub", { hasText: "Bơ" }).waitFor();
    // The day panel covers the tab bar; from the keyboard the tabs stay within reach.
    await page.getByRole("tab", { name: "Hồ sơ" }).press("Enter");
    assert.equal(await page.locator(".sheet").count(), 0);
    await screenshot(page, "widget-profile-turtle");
    await page.getByRole("tab", { name: "Lịch" }).press("Enter");
    await page.locator(".sheet .sheet-sub", { hasText: "Bơ" }).waitFor();
    const stored = await waitForStored(page, (doc) => doc.settings.selectedPetId === bo.id);
    assert.equal(stored.pets.length, 3);
    assert.deepEqual(errors, []);
    await close();
  });

  it("shows the error card after a render error, leaves the stored data alone, and comes back on reload", async () => {
    const seed = family();
    const { page, close } = await openWidget(session, { seed });
    const before = await readStored(page);
    // A calendar that cannot work out its weekdays throws while it renders the next month.
    await page.evaluate(() => {
      Date.prototype.getDay = () => {
        throw new Error("lịch không tính được thứ");
      };
    });
    await page.getByRole("button", { name: "Tháng sau" }).click();
    const card = page.locator(".error-card");
    await card.getByText("Mossfern gặp lỗi và cần mở lại.").waitFor();
    await card.getByText("lịch không tính được thứ").waitFor();
    assert.equal(await page.locator(".titlebar").count(), 0);
    await screenshot(page, "widget-error-card");
    await noSeriousViolations(page);
    assert.deepEqual(await readStored(page), before);

    await card.getByRole("button", { name: "Tải lại" }).click();
    await page.getByRole("button", { name: "Thoát" }).waitFor();
    assert.equal(await calendarTitle(page), "Tháng 12 2026");
    assert.deepEqual(await readStored(page), before);
    await close();
  });

  it("says when the stored data cannot be read, and then writes nothing over it", async () => {
    const broken = '{"version":3,"pets":[{"id":"p1","name":"Mochi"}],"events":[';
    const { page, errors, close } = await openWidget(session, { seed: broken });
    const notice = page.locator(".notice[role=alert]");
    await notice.getByText(/^Không đọc được dữ liệu: /).waitFor();
    await answerConsent(page, false);
    await screenshot(page, "widget-notice");
    await page.locator(".welcome").getByRole("button", { name: "Thêm thú cưng" }).click();
    const form = dialog(page, "Thêm thú cưng");
    await fillPetForm(form, { name: "Bơ" });
    await saveForm(form);
    await page.locator(".pet-row", { hasText: "Bơ" }).waitFor();
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => localStorage.getItem("mossfern-data")), broken);
    await notice.getByRole("button", { name: "Đóng" }).click();
    await notice.waitFor({ state: "detached" });
    assert.deepEqual(errors, []);
    await close();
  });

  it("in the desktop shell: places, pins and remembers the window, and keeps it when the save before hiding fails", async () => {
    const stored = { ...family(), settings: { ...family().settings, windowPos: { x: 100, y: 80 } } };
    const backups = [
      { name: "mossfern-2026-12-17.json", date: TODAY, modified: 1_797_400_000, pets: 3, events: 8 },
      { name: "pre-merge-20261210-090000.json", date: null, modified: 1_796_900_000, pets: 2, events: 5 },
    ];
    const { page, errors, close } = await openWidgetInShell(session, { stored, backups });
    const names = async () => (await shellCalls(page)).map(([name]) => name);
    const windowCalls = (await shellCalls(page)).filter(([name]) => name.startsWith("window|"));
    assert.deepEqual(windowCalls.slice(0, 6), [
      ["window|outer_size", {}],
      ["window|available_monitors", {}],
      ["window|current_monitor", {}],
      ["window|set_position", { x: 100, y: 80 }],
      ["window|show", {}],
      ["window|is_always_on_top", {}],
    ]);

    await page.getByTitle("Đang luôn nằm trên, bấm để bỏ ghim").click();
    await page.getByTitle("Ghim luôn nằm trên").waitFor();
    assert.ok((await shellCalls(page)).some(([n, a]) => n === "window|set_always_on_top" && a.alwaysOnTop === false));

    await page.evaluate(() => window.fakeShell.move(1264, 584));
    await page.waitForFunction(() => JSON.parse(window.fakeShell.saved ?? "{}").settings?.windowPos?.x === 1264);

    await page.evaluate(() => (window.fakeShell.failSave = "disk full"));
    await selectPet(page, "Bơ");
    await page.getByTitle("Thu nhỏ xuống khay hệ thống").click();
    await page.locator(".notice", { hasText: "Chưa lưu được dữ liệu: disk full" }).waitFor();
    await page.getByTitle("Thoát").click();
    await page.waitForTimeout(200);
    assert.ok(!(await names()).includes("window|hide") && !(await names()).includes("quit_app"));
    await page.mouse.move(0, 0);
    await screenshot(page, "widget-save-failed");

    await page.evaluate(() => (window.fakeShell.failSave = null));
    await page.locator(".notice").getByRole("button", { name: "Đóng" }).click();
    const box = await openBackupDialog(page);
    await box.getByText("Trước khi gộp", { exact: false }).waitFor();
    await screenshot(page, "widget-backup-dialog-shell");
    await closeBackupDialog(page);
    await page.getByTitle("Thu nhỏ xuống khay hệ thống").click();
    await page.waitForFunction(() => window.fakeShell.calls.some(([n]) => n === "window|hide"));
    const order = (await names()).filter((n) => n === "save_data" || n === "window|hide");
    assert.deepEqual(order.slice(-2), ["save_data", "window|hide"]);
    assert.equal(JSON.parse(await page.evaluate(() => window.fakeShell.saved)).settings.selectedPetId, bo.id);
    assert.deepEqual(errors, []);
    await close();
  });

  it("in the desktop shell the error card also hides the window and quits after writing the pending save", async () => {
    const { page, close } = await openWidgetInShell(session, { stored: family() });
    await selectPet(page, "Mun");
    await page.evaluate(() => {
      Date.prototype.getDay = () => {
        throw new Error("lịch không tính được thứ");
      };
    });
    await page.getByRole("button", { name: "Tháng sau" }).click();
    const card = page.locator(".error-card");
    assert.deepEqual(await card.getByRole("button").allInnerTexts(), ["Tải lại", "Thu nhỏ xuống khay hệ thống", "Thoát"]);
    await screenshot(page, "widget-error-card-shell");
    await card.getByRole("button", { name: "Thoát" }).click();
    await page.waitForFunction(() => window.fakeShell.calls.some(([n]) => n === "quit_app"));
    const names = (await shellCalls(page)).map(([n]) => n);
    assert.equal(names.at(-2), "save_data");
    assert.equal(JSON.parse(await page.evaluate(() => window.fakeShell.saved)).settings.selectedPetId, mun.id);
    await close();
  });

  it("loads only the widget's code and stylesheet, marking the page as the desktop layout", async () => {
    const { page, requests, close } = await openWidget(session, { seed: family() });
    assert.equal(await page.evaluate(() => document.documentElement.className), "is-desktop");
    const files = requests.map((u) => new URL(u).pathname).filter((p) => p.startsWith("/assets/") && /\.(js|css)$/.test(p));
    assert.equal(files.filter((f) => f.endsWith(".css")).length, 1, `one stylesheet: ${files}`);
    assert.ok(!files.some((f) => /MobileApp/.test(f)), `no phone chunk: ${files}`);
    // The inline script begins the shell's document read before the module is fetched.
    const head = await page.evaluate(() =>
      [...document.head.children].map((el) =>
        el.tagName === "SCRIPT" ? `${el.src ? el.type : "inline"} script` : el.tagName.toLowerCase(),
      ),
    );
    assert.deepEqual(head, ["meta", "meta", "meta", "title", "inline script", "module script", "link"]);
    await close();
  });
});
