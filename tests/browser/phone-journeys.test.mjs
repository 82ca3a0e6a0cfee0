// Phone layout journeys on the built page in Chromium at 390×844 with touch and a phone's user
// agent, in a plain browser keeping the document in browser storage.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { careDocument, day, event, pet } from "./fixtures.mjs";
import { cellFaults, drawnCells } from "./calendar-cells.mjs";
import { PAGE_DIR, screenshot, seriousViolations, startSession, waitForStored } from "./harness.mjs";

let session;
before(async () => {
  session = await startSession(PAGE_DIR);
});
after(async () => {
  await session?.close();
});

async function phone(seed, options = {}) {
  const view = await session.open("/", { phone: true, seed, ...options });
  await view.page.locator(".m-tabbar").waitFor();
  return view;
}

/** Goes back one history entry and waits until the page has heard of it. */
async function back(page) {
  await page.evaluate(
    () =>
      new Promise((resolve) => {
        addEventListener("popstate", () => requestAnimationFrame(() => resolve()), { once: true });
        history.back();
      }),
  );
}

async function forward(page) {
  await page.evaluate(
    () =>
      new Promise((resolve) => {
        addEventListener("popstate", () => requestAnimationFrame(() => resolve()), { once: true });
        history.forward();
      }),
  );
}

/**
 * Two taps on the middle of `target` as fast as a finger gives them: both reach the page before it
 * has run what the first one started (Playwright's own tap waits for each tap to be handled). The
 * page runs at the speed of a modest phone, slower to hear back from the history than a desktop.
 */
async function doubleTap(page, target) {
  const box = await target.boundingBox();
  const touchPoints = [{ x: box.x + box.width / 2, y: box.y + box.height / 2 }];
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 6 });
    await Promise.all(
      [touchPoints, [], touchPoints, []].map((points, i) =>
        cdp.send("Input.dispatchTouchEvent", { type: i % 2 === 0 ? "touchStart" : "touchEnd", touchPoints: points }),
      ),
    );
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  } finally {
    await cdp.detach();
  }
}

/** A screenshot once the layers have slid into place. */
async function shot(page, name) {
  await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== "running"));
  return screenshot(page, name);
}

/** Where the Tab key's focus goes, in first-reached order (the page's own body left out). */
async function tabStops(page) {
  const seen = [];
  for (let i = 0; i < 40; i++) {
    await page.keyboard.press("Tab");
    const where = await page.evaluate(() => {
      const el = document.activeElement;
      for (const [name, selector] of [["sheet", ".sheet"], ["layer", ".m-layer"], ["tabbar", ".m-tabbar"], ["screen", ".m-screen"]]) {
        if (el?.closest(selector)) return name;
      }
      return null;
    });
    if (where && !seen.includes(where)) seen.push(where);
  }
  return seen.sort();
}

const depth = (page) => page.evaluate(() => history.state?.depth);
const layerHeadings = (page) => page.locator(".m-layer h1").allTextContents();
const tab = (page, name) => page.locator(".m-tabbar").getByRole("button", { name, exact: true });

const mochi = pet({ name: "Mochi", species: "snake", morph: "Pastel", prey: "chuột", feedIntervalDays: 7 });
const bo = pet({ name: "Bơ", species: "turtle", feedIntervalDays: 3 });
const family = () =>
  careDocument({
    pets: [mochi, bo],
    events: [
      event(mochi, day(-3), "fed", { text: "chuột" }),
      event(mochi, day(-10), "fed", { text: "chuột" }),
      event(mochi, day(-20), "shed"),
      event(mochi, day(-2), "weight", { value: 1240 }),
      event(bo, day(-5), "fed"),
      event(bo, day(12), "vet", { text: "khám định kỳ" }),
    ],
  });

describe("phone layout", () => {
  it("is chosen with the address parameter, and each layout fetches only its own chunk", async () => {
    const desktop = await session.open("/", { seed: family() });
    await desktop.page.locator(".widget").waitFor();
    const desktopFiles = new Set(desktop.requests.map((u) => new URL(u).pathname));
    await desktop.close();

    const view = await session.open("/?mobile", { seed: family() });
    await view.page.locator(".m-tabbar").waitFor();
    assert.equal(await view.page.evaluate(() => document.documentElement.className), "is-mobile");
    const phoneFiles = new Set(view.requests.map((u) => new URL(u).pathname));
    const phoneOnly = [...phoneFiles].filter((f) => !desktopFiles.has(f));
    const desktopOnly = [...desktopFiles].filter((f) => !phoneFiles.has(f));
    assert.ok(phoneOnly.some((f) => f.endsWith(".css")), `the phone stylesheet comes with its chunk: ${phoneOnly}`);
    assert.ok(phoneOnly.some((f) => f.endsWith(".js")), `the phone chunk: ${phoneOnly}`);
    assert.ok(desktopOnly.some((f) => f.endsWith(".js")), `the widget chunk: ${desktopOnly}`);
    assert.deepEqual(view.errors, []);
    await view.close();
  });

  it("with a phone's user agent shows the today screen over the stored pets", async () => {
    const view = await phone(family());
    const { page } = view;
    assert.equal(await page.evaluate(() => document.documentElement.className), "is-mobile");
    assert.equal(await page.locator(".m-sub").first().textContent(), "Thứ 5, 17/12/2026");
    assert.equal(await page.getByRole("img", { name: "Ăn sau 4 ngày" }).count(), 1);
    assert.deepEqual(await page.locator(".m-list .grow").allTextContents(), ["Bơ · cho ăn", "Mochi · cho ăn", "Bơ · khám thú y"]);
    assert.deepEqual(await page.locator(".m-when").allTextContents(), ["Trễ 2 ngày", "Thứ 2, 21/12", "Thứ 3, 29/12"]);
    await shot(page, "phone-today");
    assert.deepEqual(await seriousViolations(page), []);
    assert.deepEqual(view.errors, []);
    await view.close();
  });

  it("adds a pet from the today screen and comes back there with it selected", async () => {
    const view = await phone(careDocument());
    const { page } = view;
    await shot(page, "phone-empty");
    await page.getByRole("button", { name: "Thêm thú cưng" }).click();
    const form = page.getByRole("dialog", { name: "Thêm thú cưng" });
    await form.waitFor();
    assert.equal(await depth(page), 1);
    await shot(page, "phone-form-add");
    assert.deepEqual(await seriousViolations(page), []);
    await form.getByPlaceholder("vd: Mochi").fill("Sushi");
    await form.getByRole("button", { name: "Lưu" }).click();
    await form.waitFor({ state: "detached" });
    assert.equal(await depth(page), 0);
    assert.equal(await page.getByRole("heading", { name: "Hôm nay", level: 1 }).count(), 1);
    await page.getByRole("button", { name: /Sushi/ }).waitFor();
    const stored = await waitForStored(page, (doc) => doc.pets.length === 1);
    assert.equal(stored.settings.selectedPetId, stored.pets[0].id);
    await tab(page, "Lịch").click();
    assert.equal(await page.locator(".m-chip.on").textContent(), "Sushi");
    await view.close();
  });

  it("a double tap on “Lưu” in the add form adds one pet with one weighing and stays on the page", async () => {
    const view = await phone(careDocument());
    const { page } = view;
    await page.getByRole("button", { name: "Thêm thú cưng" }).click();
    const form = page.getByRole("dialog", { name: "Thêm thú cưng" });
    await form.getByPlaceholder("vd: Mochi").fill("Sushi");
    await form.getByPlaceholder("vd: 1240").fill("850");
    await doubleTap(page, form.getByRole("button", { name: "Lưu" }));
    await form.waitFor({ state: "detached" });
    const stored = await waitForStored(page, (doc) => doc.pets.length > 0);
    assert.deepEqual(
      [stored.pets.map((p) => p.name), stored.events.map((e) => [e.type, e.value])],
      [["Sushi"], [["weight", 850]]],
    );
    assert.equal(await depth(page), 0);
    await tab(page, "Hôm nay").click();
    assert.deepEqual(await page.locator(".m-card-name b").allTextContents(), ["Sushi"]);
    assert.deepEqual(view.errors, []);
    await view.close();
  });

  for (const [layer, open, closeButton] of [
    ["pet page", (page) => page.getByRole("button", { name: /Mochi/ }).first().click(), (page) => page.getByRole("button", { name: "Quay lại" })],
    ["day sheet", (page) => page.getByRole("button", { name: "Ghi" }).first().click(), (page) => page.locator(".sheet").getByRole("button", { name: "Đóng" })],
  ]) {
    it(`a double tap on the ${layer}'s close button closes it and never leaves the page`, async () => {
      // The page is reached from another one, as by a link: a back too many would return there.
      const view = await session.open("/elsewhere", { phone: true, seed: family() });
      const { page } = view;
      await page.goto(new URL("/", session.url).href);
      const errorsBefore = view.errors.length;
      await page.locator(".m-tabbar").waitFor();
      await open(page);
      await doubleTap(page, closeButton(page));
      await page.waitForFunction(() => history.state?.depth === 0 && !document.querySelector(".m-layer, .sheet"));
      // Open and close it once more: a back left over from the double tap would come first.
      await open(page);
      await closeButton(page).click();
      await page.waitForFunction(() => !document.querySelector(".m-layer, .sheet"));
      await tab(page, "Lịch").click();
      await page.getByRole("heading", { name: "Lịch", level: 1 }).waitFor();
      assert.equal(new URL(page.url()).pathname, "/");
      assert.equal(await depth(page), 0);
      assert.deepEqual(view.errors.slice(errorsBefore), []);
      await view.close();
    });
  }

  it("closes the day sheet with one back and the pet page with the next", async () => {
    const view = await phone(family());
    const { page } = view;
    await page.getByRole("button", { name: /Mochi/ }).first().click();
    await page.locator(".m-pet").waitFor();
    assert.equal(await page.locator(".m-layer").evaluate((el) => getComputedStyle(el).animationName), "slidein");
    await shot(page, "phone-pet-calendar");
    assert.deepEqual(await seriousViolations(page, ".m-pet"), []);
    await page.getByRole("button", { name: /^Ngày 14: Cho ăn/ }).click();
    const sheet = page.getByRole("dialog", { name: `Ngày ${14}/12/2026` });
    await sheet.waitFor();
    assert.equal(await depth(page), 2);
    // The sheet lies above the pet page.
    const onTop = await page.evaluate(() => document.elementFromPoint(195, 800)?.closest(".sheet") !== null);
    assert.ok(onTop, "the sheet is the top layer at the bottom of the screen");
    await shot(page, "phone-day-sheet");
    // What a layer covers is out of the keyboard's reach.
    assert.deepEqual(await tabStops(page), ["sheet"]);
    await back(page);
    assert.equal(await sheet.count(), 0);
    assert.deepEqual(await layerHeadings(page), ["Mochi"]);
    await back(page);
    assert.equal(await page.locator(".m-layer").count(), 0);
    assert.deepEqual(await tabStops(page), ["screen", "tabbar"]);
    assert.equal(await depth(page), 0);
    assert.deepEqual(view.errors, []);
    await view.close();
  });

  it("shows the pet page's log and profile tabs", async () => {
    const view = await phone(family());
    const { page } = view;
    await page.getByRole("button", { name: /Mochi/ }).first().click();
    await page.locator(".m-pet-body").getByText("Ăn mỗi").waitFor();
    assert.deepEqual(
      await page.locator(".m-stat b").allTextContents(),
      ["7 ngày", "20 ngày trước", "1.240 g"],
    );
    await page.getByRole("button", { name: "Nhật ký", exact: true }).click();
    assert.equal(await page.locator(".m-day").first().textContent(), "Thứ 3, 15/12/2026");
    await shot(page, "phone-pet-log");
    await page.getByRole("button", { name: "Hồ sơ", exact: true }).click();
    await page.locator(".m-pet-body .care").waitFor();
    assert.equal(await page.locator(".m-pet-body .profile-head").count(), 0);
    await shot(page, "phone-pet-profile");
    assert.deepEqual(await seriousViolations(page, ".m-pet"), []);
    assert.deepEqual(view.errors, []);
    await view.close();
  });

  it("saves an edited pet and lands on its page with the new values", async () => {
    const view = await phone(family());
    const { page } = view;
    await page.getByRole("button", { name: /Mochi/ }).first().click();
    await page.getByRole("button", { name: "Sửa hồ sơ" }).click();
    const form = page.getByRole("dialog", { name: "Sửa thú cưng" });
    await form.waitFor();
    // The form lies above the pet page.
    assert.ok(await page.evaluate(() => document.elementFromPoint(195, 400)?.closest(".modal") !== null));
    await shot(page, "phone-form-edit");
    assert.deepEqual(await seriousViolations(page, ".modal"), []);
    await form.getByPlaceholder("vd: Mochi").fill("Mochi Bé");
    await form.getByPlaceholder("vd: Ball python Pastel").fill("Banana");
    await form.getByRole("button", { name: "Lưu" }).click();
    await form.waitFor({ state: "detached" });
    assert.equal(await depth(page), 1);
    assert.deepEqual(await layerHeadings(page), ["Mochi Bé"]);
    assert.equal(await page.locator(".m-pet-head .m-sub").textContent(), "Rắn · Banana");
    await back(page);
    assert.equal(await page.locator(".m-card-name b").first().textContent(), "Mochi Bé");
    await view.close();
  });

  it("deleting a pet from its form lands straight on the tab screen", async () => {
    const view = await phone(family());
    const { page } = view;
    await page.getByRole("button", { name: /Mochi/ }).first().click();
    await page.getByRole("button", { name: "Sửa hồ sơ" }).click();
    const form = page.getByRole("dialog", { name: "Sửa thú cưng" });
    await form.getByRole("button", { name: "Xoá" }).click();
    // Watch for any frame that shows the removed pet's page between the press and the landing.
    await page.evaluate(() => {
      window.sawDeletedPage = false;
      new MutationObserver(() => {
        if ([...document.querySelectorAll(".m-pet h1")].some((h) => h.textContent === "Mochi")) window.sawDeletedPage = true;
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    await form.getByRole("button", { name: "Xoá hẳn Mochi?" }).click();
    await page.waitForFunction(() => history.state?.depth === 0 && !document.querySelector(".m-layer, .modal"));
    assert.equal(await page.evaluate(() => window.sawDeletedPage), false);
    assert.equal(await page.getByRole("heading", { name: "Hôm nay", level: 1 }).count(), 1);
    assert.equal(await page.getByRole("button", { name: /Mochi/ }).count(), 0);
    const stored = await waitForStored(page, (doc) => doc.pets.some((p) => p.deleted));
    assert.equal(stored.settings.selectedPetId, bo.id);
    assert.deepEqual(view.errors, []);
    await view.close();
  });

  it("after going forward, the next layer opened is closed by one back", async () => {
    const view = await phone(family());
    const { page } = view;
    await page.getByRole("button", { name: /Mochi/ }).first().click();
    await page.getByRole("button", { name: /^Ngày 14: Cho ăn/ }).click();
    await back(page);
    await forward(page);
    assert.deepEqual(await layerHeadings(page), ["Mochi"]);
    assert.equal(await page.locator(".sheet").count(), 0, "going forward reopens nothing");
    assert.equal(await depth(page), 1);
    await page.getByRole("button", { name: /^Ngày 7: Cho ăn/ }).click();
    await page.locator(".sheet").waitFor();
    await back(page);
    assert.equal(await page.locator(".sheet").count(), 0);
    assert.deepEqual(await layerHeadings(page), ["Mochi"]);
    await view.close();
  });

  it("keeps tab presses out of the history", async () => {
    const view = await phone(family());
    const { page } = view;
    const entries = await page.evaluate(() => history.length);
    await tab(page, "Lịch").click();
    await page.getByRole("heading", { name: "Lịch", level: 1 }).waitFor();
    await shot(page, "phone-calendar");
    assert.deepEqual(await seriousViolations(page), []);
    await tab(page, "Cài đặt").click();
    assert.equal(await page.evaluate(() => history.length), entries);
    await view.close();
  });

  it("draws every calendar icon at 15 px, with the counter clear of numbers and icons", async () => {
    const busy = family();
    busy.events.push(...["poop", "shed", "weight", "vet"].map((type) => event(mochi, day(-3), type)));
    busy.events.push(...["poop", "weight"].map((type) => event(mochi, day(-10), type)));
    for (const [where, open] of [
      ["calendar tab", (page) => tab(page, "Lịch").click()],
      ["pet page", (page) => page.getByRole("button", { name: /Mochi/ }).first().click()],
    ]) {
      const view = await phone(busy);
      const { page } = view;
      await open(page);
      await page.locator(".cal-more").first().waitFor();
      const cells = await drawnCells(page);
      assert.ok(cells.some((cell) => cell.more) && cells.some((cell) => cell.icons.length < 3), `${where}: cells with and without a counter`);
      assert.deepEqual(cellFaults(cells), [], where);
      await shot(page, `phone-calendar-icons-${where.replace(/\W+/g, "-")}`);
      assert.deepEqual(view.errors, []);
      await view.close();
    }
  });

  it("sets the reminder hour and the privacy answer on the settings tab, above the backup panel", async () => {
    const view = await phone(family());
    const { page } = view;
    await tab(page, "Cài đặt").click();
    await page.getByRole("heading", { name: "Cài đặt", level: 1 }).waitFor();
    await shot(page, "phone-settings");
    assert.deepEqual(await seriousViolations(page), []);
    const hour = page.getByRole("combobox", { name: "Giờ nhắc" });
    assert.equal(await hour.inputValue(), "8");
    await hour.selectOption("21");
    await page.getByRole("checkbox", { name: /Gửi thống kê ẩn danh/ }).check();
    const stored = await waitForStored(page, (doc) => doc.settings.remindHour === 21 && doc.settings.analyticsConsent === true);
    assert.equal(stored.settings.analyticsId, family().settings.analyticsId);
    assert.equal(await page.getByRole("heading", { name: "Sao lưu ra file" }).count(), 1);
    const order = await page.evaluate(() =>
      [...document.querySelectorAll(".m-screen .bk-card h3")].map((h) => h.textContent),
    );
    assert.deepEqual(order.slice(0, 3), ["Nhắc lịch", "Quyền riêng tư", "Sao lưu ra file"]);
    await view.close();
  });

  it("asks the statistics question at the first start", async () => {
    const view = await phone(careDocument({ settings: {} }));
    const { page } = view;
    const dialog = page.getByRole("dialog", { name: "Thống kê ẩn danh" });
    await dialog.waitFor();
    await shot(page, "phone-consent");
    assert.deepEqual(await seriousViolations(page), []);
    await dialog.getByRole("button", { name: "Không" }).click();
    const stored = await waitForStored(page, (doc) => doc.settings.analyticsConsent === false);
    assert.equal(typeof stored.settings.analyticsId, "string");
    await view.close();
  });

  it("says what happened to damaged stored data and never writes over it", async () => {
    const view = await phone('{"pets": [}');
    const { page } = view;
    const notice = page.getByRole("alert");
    assert.match(await notice.textContent(), /^Không đọc được dữ liệu: /);
    await page.getByRole("dialog", { name: "Thống kê ẩn danh" }).getByRole("button", { name: "Đồng ý" }).click();
    await page.getByRole("button", { name: "Thêm thú cưng" }).click();
    await page.getByPlaceholder("vd: Mochi").fill("Sushi");
    await page.getByRole("button", { name: "Lưu" }).click();
    await page.getByRole("button", { name: /Sushi/ }).waitFor();
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => localStorage.getItem("mossfern-data")), '{"pets": [}');
    await view.close();
  });

  it("refuses an import while the stored data cannot be read, saying it was kept", async () => {
    const view = await phone('{"pets": [}');
    const { page } = view;
    await page.getByRole("dialog", { name: "Thống kê ẩn danh" }).getByRole("button", { name: "Không" }).click();
    await tab(page, "Cài đặt").click();
    const chooser = page.waitForEvent("filechooser");
    await page.getByRole("button", { name: /Nhập file/ }).click();
    const incoming = careDocument({ pets: [pet({ name: "Bơ", species: "cat" })], settings: {} });
    await (await chooser).setFiles({ name: "sao-luu.json", mimeType: "application/json", buffer: Buffer.from(JSON.stringify(incoming)) });
    await page.getByRole("button", { name: "Gộp vào" }).click();
    const message = page.locator(".bk-msg.err");
    assert.equal(
      await message.textContent(),
      "Không nhập hay khôi phục được: dữ liệu đã lưu không đọc được, nên lần chạy này không ghi gì. Dữ liệu đó vẫn còn nguyên trong bộ nhớ của trình duyệt này.",
    );
    await message.scrollIntoViewIfNeeded();
    await shot(page, "phone-backup-read-only");
    assert.deepEqual(await seriousViolations(page), []);
    assert.equal(await page.evaluate(() => localStorage.getItem("mossfern-data")), '{"pets": [}');
    assert.deepEqual(view.errors, []);
    await view.close();
  });

  it("keeps the bars, the pet page, the sheet and the dialogs clear of the device's insets", async () => {
    const view = await phone(family());
    const rules = await view.page.evaluate(() => {
      const found = {};
      for (const sheet of document.styleSheets) {
        for (const rule of sheet.cssRules) if (rule.selectorText) found[rule.selectorText] = rule.style.cssText;
      }
      return found;
    });
    const pads = (selector, side) => {
      const text = rules[selector] ?? "";
      const padding = new RegExp(`padding(-${side})?:[^;]*env\\(safe-area-inset-${side}\\)`);
      return padding.test(text);
    };
    for (const selector of [".m-tabbar", ".m-pet-body", ".is-mobile .sheet", ".is-mobile .modal-foot"]) {
      assert.ok(pads(selector, "bottom"), `${selector} keeps the bottom inset: ${rules[selector]}`);
    }
    for (const selector of [".m-app", ".m-layer", ".is-mobile .modal"]) {
      assert.ok(pads(selector, "top"), `${selector} keeps the top inset: ${rules[selector]}`);
    }
    await view.close();
  });

  it("cuts a long pet name with an ellipsis and scrolls the chips sideways", async () => {
    const long = pet({ name: "Một cái tên rất rất dài cho một bé rắn" });
    const pets = [long, ...Array.from({ length: 7 }, (_, i) => pet({ name: `Bé ${i + 1}` }))];
    const view = await phone(careDocument({ pets }));
    const { page } = view;
    const name = page.locator(".m-card-name b").first();
    const cut = await name.evaluate((el) => [el.scrollWidth > el.clientWidth, getComputedStyle(el).textOverflow]);
    assert.deepEqual(cut, [true, "ellipsis"]);
    await tab(page, "Lịch").click();
    const chips = page.locator(".m-chips");
    const row = await chips.evaluate((el) => [el.scrollWidth > el.clientWidth, el.offsetHeight - el.clientHeight]);
    assert.deepEqual(row, [true, 0]);
    await view.close();
  });
});

