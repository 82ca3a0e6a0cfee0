// The shared views in Chromium, on their fixture page: what jsdom cannot see (layout, scrolling,
// canvas), the accessibility audit, and a screenshot of every view under SCREENS_DIR.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { careDocument, day, event, pet, task, TODAY } from "./fixtures.mjs";
import { cellFaults, drawnCells } from "./calendar-cells.mjs";
import { screenshot, seriousViolations, startSession, VIEWS_FIXTURE_DIR, waitForStored } from "./harness.mjs";

const LONG_NAME = "Bé rùa có cái tên dài thật là dài để xem danh sách có giữ nguyên bề rộng không";

const mochi = pet({
  name: "Mochi",
  species: "snake",
  morph: "Ball python Pastel",
  sex: "female",
  prey: "chuột đông lạnh",
  feedIntervalDays: 7,
  birthDate: "2024-03-02",
  acquiredDate: "2024-06-01",
  notes: "Hiền, thích nằm trong hang ẩm.",
});
const tortoise = pet({ name: LONG_NAME, species: "turtle", morph: "Sulcata lông vàng rất hiếm ở vùng đồng bằng", feedIntervalDays: 2 });
const bean = pet({ name: "Đậu", species: "frog" });

const BUSY_DAY = day(-2);
const history = [
  // Meals every 7 days, sheddings, monthly weighings: the calendar, predictions and chart fill up.
  ...[-42, -35, -28, -21, -14, -7].map((offset) => event(mochi, day(offset), "fed", { text: "chuột", qty: 1 })),
  ...[-60, -30].map((offset) => event(mochi, day(offset), "shed")),
  ...[-90, -60, -30, -1].map((offset, i) => event(mochi, day(offset), "weight", { value: 780 + i * 25 })),
  event(mochi, day(-1), "fed", { time: "", qty: 1, text: "chuột", auto: true }),
  event(mochi, TODAY, "poop", { time: "07:45" }),
  event(mochi, TODAY, "note", { time: "09:10", text: "Nằm phơi đèn cả buổi sáng" }),
  // A day with more rows than the day panel's list shows at once.
  ...["fed", "poop", "shed", "weight", "length", "vet", "note", "note"].map((type, i) =>
    event(mochi, BUSY_DAY, type, { time: `1${i}:00`, text: type === "vet" ? "Khám định kỳ ở phòng khám" : undefined, value: type === "weight" ? 850 : type === "length" ? 96.5 : undefined }),
  ),
  event(tortoise, day(-3), "fed"),
  ...["poop", "note", "vet"].map((type) => event(tortoise, day(-10), type, { text: type === "poop" ? undefined : "Ăn ít, ngủ nhiều" })),
];

const care = careDocument({ pets: [mochi, tortoise, bean], events: history, tasks: [task(mochi, { name: "Thay nước", everyDays: 7, startDate: TODAY })] });

const BACKUPS = [
  ...Array.from({ length: 7 }, (_, i) => ({ name: `mossfern-${day(-i)}.json`, date: day(-i), modified: 1_797_000_000 - i * 86_400, pets: 3, events: 40 - i })),
  { name: "pre-restore-20261210-101500.json", date: null, modified: 1_796_900_000, pets: 2, events: 31 },
  { name: "pre-merge-20261201-090000.json", date: null, modified: 1_796_100_000, pets: 2, events: 28 },
  { name: "pre-merge-20261120-090000.json", date: null, modified: 1_795_100_000, pets: 1, events: 12 },
];
const IMPORT_PATH = "/home/an/mossfern-sao-luu.json";
const incoming = careDocument({ pets: [pet({ name: "Bơ", species: "cat" })], settings: {} });
const SHELL = { backups: BACKUPS, openPath: IMPORT_PATH, files: { [IMPORT_PATH]: JSON.stringify(incoming) } };

let session;
before(async () => {
  session = await startSession(VIEWS_FIXTURE_DIR);
});
after(async () => {
  await session?.close();
});

/** Opens the fixture page on `query` over `seed`; the view has rendered when `ready` is visible. */
async function openView(query, { seed = care, ready = ".pet-row", storage } = {}) {
  const view = await session.open(`/?${query}`, { seed, storage });
  await view.page.locator(ready).first().waitFor();
  return view;
}

async function closeClean(view) {
  try {
    assert.deepEqual(view.errors, []);
  } finally {
    await view.close();
  }
}

describe("squarePhoto", () => {
  let view;
  before(async () => {
    view = await openView("view=calendar");
  });
  after(() => closeClean(view));

  /** Runs squarePhoto on a picture drawn in the page; answers the JPEG's size and some pixels. */
  const square = (draw) =>
    view.page.evaluate(async (drawing) => {
      const source = document.createElement("canvas");
      const paint = new Function("canvas", drawing);
      paint(source);
      const blob = await new Promise((resolve) => source.toBlob(resolve, "image/png"));
      const url = await window.fixture.squarePhoto(blob);
      const image = new Image();
      image.src = url;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const at = (x, y) => [...context.getImageData(x, y, 1, 1).data.slice(0, 3)];
      return { type: url.slice(0, 23), width: image.naturalWidth, height: image.naturalHeight, at: [at(2, 128), at(128, 2), at(128, 128), at(253, 128), at(128, 253)] };
    }, draw);

  const near = (actual, expected) => actual.every((channel, i) => Math.abs(channel - expected[i]) <= 16);

  it("keeps the centred square of a wide picture, scaled to 256 × 256", async () => {
    // 400 × 300: red and blue bands of 50 px at the sides, green in the 300 px square between.
    const result = await square(`
      canvas.width = 400; canvas.height = 300;
      const c = canvas.getContext("2d");
      c.fillStyle = "#ff0000"; c.fillRect(0, 0, 50, 300);
      c.fillStyle = "#00c000"; c.fillRect(50, 0, 300, 300);
      c.fillStyle = "#0000ff"; c.fillRect(350, 0, 50, 300);`);
    assert.equal(result.type, "data:image/jpeg;base64,");
    assert.deepEqual([result.width, result.height], [256, 256]);
    for (const pixel of result.at) assert.ok(near(pixel, [0, 192, 0]), `expected green, got ${pixel}`);
  });

  it("puts a transparent picture on white, not black", async () => {
    const result = await square(`canvas.width = 120; canvas.height = 80;`);
    assert.deepEqual([result.width, result.height], [256, 256]);
    for (const pixel of result.at) assert.ok(near(pixel, [255, 255, 255]), `expected white, got ${pixel}`);
  });

  it("refuses a file that is no picture", async () => {
    const message = await view.page.evaluate(() =>
      window.fixture.squarePhoto(new Blob(["chỉ là chữ"], { type: "text/plain" })).then(
        () => "resolved",
        (error) => error.message,
      ),
    );
    assert.equal(message, "Không đọc được ảnh");
  });
});

describe("frame and pet list", () => {
  it("keeps the card 6 px inside the window and the list 196 px wide, cutting long lines with an ellipsis", async () => {
    const view = await openView("view=calendar");
    const { page } = view;
    const card = await page.locator(".widget").boundingBox();
    assert.deepEqual(card, { x: 6, y: 6, width: 628, height: 428 });
    assert.equal((await page.locator(".petlist").boundingBox()).width, 196);
    const row = page.getByRole("button", { name: new RegExp(`^${LONG_NAME.slice(0, 20)}`) });
    assert.equal(await row.getAttribute("title"), LONG_NAME);
    for (const line of [".pet-name", ".pet-species"]) {
      const cut = await row.locator(line).evaluate((node) => ({
        overflows: node.scrollWidth > node.clientWidth,
        textOverflow: getComputedStyle(node).textOverflow,
        whiteSpace: getComputedStyle(node).whiteSpace,
        right: node.getBoundingClientRect().right,
      }));
      assert.deepEqual({ ...cut, right: undefined }, { overflows: true, textOverflow: "ellipsis", whiteSpace: "nowrap", right: undefined });
      assert.ok(cut.right <= card.x + 1 + 196, `${line} ends at ${cut.right}, past the list`);
    }
    assert.deepEqual(await seriousViolations(page), []);
    await screenshot(page, "views-pet-list", { clip: { x: 0, y: 0, width: 210, height: 440 } });
    await closeClean(view);
  });
});

describe("month calendar", () => {
  for (const [weeks, title] of [
    ["4", "Tháng 2 2027"],
    ["5", "Tháng 12 2026"],
    ["6", "Tháng 3 2026"],
  ]) {
    it(`shares the height left by navigation, headings and legend among ${weeks} week rows`, async () => {
      const view = await openView(`weeks=${weeks}`, { ready: ".cal-cell" });
      const { page } = view;
      assert.equal((await page.locator(".cal-title").innerText()).replace(/\s+/g, " "), title);
      const layout = await page.evaluate(() => {
        const box = (selector) => document.querySelector(selector).getBoundingClientRect();
        const cells = [...document.querySelectorAll(".cal-grid .cal-cell")].map((cell) => cell.getBoundingClientRect());
        const rows = new Map(cells.map((r) => [Math.round(r.top), r.height]));
        const main = document.querySelector(".main");
        return {
          rows: [...rows.values()],
          lastBottom: Math.max(...cells.map((r) => r.bottom)),
          grid: box(".cal-grid"),
          legend: box(".legend"),
          mainInner: box(".main").bottom - parseFloat(getComputedStyle(main).paddingBottom),
          calendar: box(".calendar"),
        };
      });
      assert.equal(layout.rows.length, Number(weeks));
      const [first, ...rest] = layout.rows;
      for (const height of rest) assert.ok(Math.abs(height - first) < 1, `rows ${layout.rows}`);
      assert.ok(first > 20, `rows only ${first} px high`);
      assert.ok(Math.abs(layout.grid.bottom - layout.lastBottom) < 1, "the last row reaches the grid's bottom");
      assert.ok(layout.legend.top >= layout.grid.bottom - 0.5, "the legend sits below the grid");
      assert.ok(Math.abs(layout.calendar.bottom - layout.mainInner) < 1.5, "the calendar fills the main area");
      assert.deepEqual(await seriousViolations(page), []);
      await screenshot(page, `views-calendar-${weeks}-weeks`);
      await closeClean(view);
    });
  }

  it("keeps a busy day's icons inside its cell", async () => {
    const view = await openView("view=calendar", { ready: ".cal-more" });
    const cell = view.page.getByRole("button", { name: /^Ngày 15:/ });
    const spill = await cell.evaluate((node) => {
      const outer = node.getBoundingClientRect();
      return [...node.querySelectorAll(".cal-icons > *")]
        .map((part) => part.getBoundingClientRect())
        .filter((r) => r.left < outer.left || r.right > outer.right).length;
    });
    assert.equal(await cell.locator(".cal-more").innerText(), "+4");
    assert.equal(spill, 0, "icons or the counter stick out of the cell");
    await closeClean(view);
  });

  // March 2026 has six week rows, the shortest cells of the widget's calendar.
  const marchPet = pet({ name: "Mochi", species: "snake" });
  const march = careDocument({
    pets: [marchPet],
    events: [
      ...["fed", "poop", "shed", "weight", "vet"].map((type) => event(marchPet, "2026-03-04", type)),
      ...["fed", "poop", "shed", "weight"].map((type) => event(marchPet, "2026-03-12", type)),
      ...["fed", "poop", "shed"].map((type) => event(marchPet, "2026-03-18", type)),
      ...["fed", "poop"].map((type) => event(marchPet, "2026-03-25", type)),
      event(marchPet, "2026-03-31", "note"),
    ],
  });
  for (const [month, query, seed] of [
    ["December 2026, with predictions", "view=calendar", care],
    ["March 2026, six weeks", "month=2026-03", march],
  ]) {
    it(`draws every icon at 15 px in ${month}, with the counters clear of numbers and icons`, async () => {
      const view = await openView(query, { seed, ready: ".cal-more" });
      const cells = await drawnCells(view.page);
      assert.ok(cells.some((cell) => cell.more) && cells.some((cell) => cell.icons.length < 3), "cells with and without a counter");
      assert.deepEqual(cellFaults(cells), []);
      assert.deepEqual(await seriousViolations(view.page), []);
      await screenshot(view.page, `views-calendar-icons-${query.replace(/\W+/g, "-")}`);
      await closeClean(view);
    });
  }

  it("shows today selected with both the today background and the accent ring", async () => {
    const view = await openView("view=calendar", { ready: ".cal-cell.today" });
    await view.page.locator(".cal-cell.today").click();
    const look = await view.page.locator(".cal-cell.today.selected").evaluate((cell) => {
      const style = getComputedStyle(cell);
      return { background: style.backgroundColor, border: style.borderTopColor, ring: style.boxShadow };
    });
    assert.deepEqual(look, { background: "rgb(231, 239, 221)", border: "rgb(111, 154, 76)", ring: "rgb(111, 154, 76) 0px 0px 0px 1px inset" });
    await closeClean(view);
  });
});

describe("day panel", () => {
  /** Opens the calendar and presses the day of the month `date` falls on. */
  async function openDay(date) {
    const view = await openView("view=calendar", { ready: ".cal-cell" });
    await view.page.getByRole("button", { name: new RegExp(`^Ngày ${Number(date.slice(8))}(:|;|$)`) }).click();
    await view.page.getByRole("dialog").waitFor();
    return view;
  }

  it("scrolls its list of events after 108 px, inside the main area", async () => {
    const view = await openDay(BUSY_DAY);
    const { page } = view;
    const list = await page.locator(".day-events").evaluate((node) => ({
      height: Math.round(node.getBoundingClientRect().height),
      scrolls: node.scrollHeight > node.clientHeight,
      rows: node.children.length,
      overflowY: getComputedStyle(node).overflowY,
    }));
    assert.deepEqual(list, { height: 108, scrolls: true, rows: 8, overflowY: "auto" });
    await page.locator(".day-events").hover();
    await page.mouse.wheel(0, 400);
    await page.waitForFunction(() => document.querySelector(".day-events").scrollTop > 0);
    const sheet = await page.getByRole("dialog").boundingBox();
    const main = await page.locator(".main").boundingBox();
    assert.ok(sheet.y >= main.y && sheet.y + sheet.height <= main.y + main.height + 0.5, "the sheet stays inside the main area");
    assert.deepEqual(await seriousViolations(page), []);
    await screenshot(page, "views-day-panel-busy");
    await closeClean(view);
  });

  it("lists today's events and predictions, then opens the quick meal form", async () => {
    const view = await openDay(TODAY);
    const { page } = view;
    const sheet = page.getByRole("dialog");
    await sheet.getByText("Nằm phơi đèn cả buổi sáng").waitFor();
    await sheet.getByText("Dự kiến hôm nay").waitFor();
    assert.deepEqual(await seriousViolations(page), []);
    await screenshot(page, "views-day-panel-today");
    await sheet.getByRole("button", { name: /Cho ăn/ }).click();
    const food = sheet.getByPlaceholder("Thức ăn (vd: chuột đông lạnh)");
    assert.equal(await food.inputValue(), "chuột đông lạnh");
    assert.deepEqual(await seriousViolations(page), []);
    await screenshot(page, "views-day-panel-quick-form");
    await sheet.getByRole("button", { name: "Lưu" }).click();
    await waitForStored(page, (doc) => doc.events.some((e) => e.date === TODAY && e.type === "fed" && e.time === "09:30"));
    await closeClean(view);
  });
});

describe("day panel's fill-in offer", () => {
  it("offers the missed meals after a past meal, with the sheet still inside the main area", async () => {
    // A full list of the day's events, the offer and the quick buttons together.
    const view = await openView("view=calendar", { ready: ".cal-cell" });
    const { page } = view;
    await page.getByRole("button", { name: new RegExp(`^${LONG_NAME.slice(0, 20)}`) }).click();
    await page.getByRole("button", { name: /^Ngày 7:/ }).click();
    const sheet = page.getByRole("dialog");
    await sheet.getByRole("button", { name: /Cho ăn/ }).click();
    await sheet.getByRole("button", { name: "Lưu" }).click();
    await sheet.getByText(/^Tự điền \d+ bữa ăn từ/).waitFor();
    const box = await sheet.boundingBox();
    const main = await page.locator(".main").boundingBox();
    assert.ok(box.y >= main.y && box.y + box.height <= main.y + main.height + 0.5, `sheet from ${box.y} to ${box.y + box.height}`);
    assert.deepEqual(await seriousViolations(page), []);
    await screenshot(page, "views-day-panel-fill-in");
    // What does not fit is reached by scrolling the sheet, the last quick button included.
    const last = sheet.getByRole("button", { name: "Ghi chú", exact: true });
    await last.scrollIntoViewIfNeeded();
    const reached = await last.boundingBox();
    assert.ok(reached.y + reached.height <= box.y + box.height, "the last quick button can be scrolled into the sheet");
    await closeClean(view);
  });
});

describe("pet form", () => {
  for (const [mode, query, press, label] of [
    ["add", "view=calendar", "Thêm thú cưng", "Thêm thú cưng"],
    ["edit", "view=profile", "Sửa hồ sơ", "Sửa thú cưng"],
  ]) {
    it(`${mode === "add" ? "adds" : "edits"} a pet in a dialog that fits the card`, async () => {
      const view = await openView(query);
      const { page } = view;
      await page.getByRole("button", { name: press, exact: true }).click();
      const dialog = page.getByRole("dialog", { name: label });
      const box = await dialog.boundingBox();
      assert.ok(box.y >= 6 && box.y + box.height <= 434, `dialog from ${box.y} to ${box.y + box.height}`);
      const body = await dialog.locator(".modal-body").evaluate((node) => node.scrollHeight > node.clientHeight);
      assert.equal(body, true, "the form's body scrolls inside the dialog");
      assert.deepEqual(await seriousViolations(page), []);
      await screenshot(page, `views-pet-form-${mode}`);
      await closeClean(view);
    });
  }
});

describe("profile", () => {
  it("shows the tiles, the care panel and the weight chart", async () => {
    const view = await openView("view=profile", { ready: ".chart" });
    const { page } = view;
    const chart = await page.getByRole("img", { name: "Biểu đồ" }).boundingBox();
    const card = await page.locator(".chart-card").boundingBox();
    assert.ok(chart.width >= 200 && chart.x + chart.width <= card.x + card.width, `chart ${chart.width} px in a card of ${card.width}`);
    assert.deepEqual(await seriousViolations(page), []);
    await screenshot(page, "views-profile");
    await page.locator(".care").scrollIntoViewIfNeeded();
    await screenshot(page, "views-care-panel");
    await page.locator(".chart-card").scrollIntoViewIfNeeded();
    await screenshot(page, "views-profile-chart");
    await closeClean(view);
  });
});

describe("backup and settings", () => {
  it("shows an incoming file and scrolls the list of automatic backups after 220 px", async () => {
    const view = await openView("view=calendar&shell", { storage: { "fixture-shell": JSON.stringify(SHELL) } });
    const { page } = view;
    await page.getByRole("button", { name: "Sao lưu & khôi phục" }).click();
    const dialog = page.getByRole("dialog", { name: "Sao lưu và khôi phục" });
    await dialog.locator(".bk-list li").first().waitFor();
    await dialog.getByRole("button", { name: /Nhập file/ }).click();
    await dialog.getByText("File có 1 thú cưng, 0 ghi chép.").waitFor();
    const list = await page.locator(".bk-list").evaluate((node) => ({
      height: Math.round(node.getBoundingClientRect().height),
      scrolls: node.scrollHeight > node.clientHeight,
      rows: node.children.length,
    }));
    assert.deepEqual(list, { height: 220, scrolls: true, rows: BACKUPS.length });
    assert.deepEqual(await seriousViolations(page), []);
    await screenshot(page, "views-backup-incoming");
    await page.locator(".bk-list").scrollIntoViewIfNeeded();
    await screenshot(page, "views-backup-list");
    await dialog.getByLabel("Giờ nhắc").scrollIntoViewIfNeeded();
    await screenshot(page, "views-settings");
    await closeClean(view);
  });

  it("in a read-only run refuses an import, saying the stored file was kept and where", async () => {
    const newer = JSON.stringify({ ...care, version: 4 });
    const view = await openView("view=calendar&shell", { seed: newer, ready: ".consent", storage: { "fixture-shell": JSON.stringify(SHELL) } });
    const { page } = view;
    // The page starts from an empty document, so the statistics question comes first.
    await page.getByRole("dialog", { name: "Thống kê ẩn danh" }).getByRole("button", { name: "Không" }).click();
    await page.getByRole("button", { name: "Sao lưu & khôi phục" }).click();
    const dialog = page.getByRole("dialog", { name: "Sao lưu và khôi phục" });
    await dialog.getByRole("button", { name: /Nhập file/ }).click();
    await dialog.getByRole("button", { name: "Gộp vào" }).click();
    const message = dialog.locator(".bk-msg.err");
    assert.equal(
      await message.textContent(),
      "Không nhập hay khôi phục được: dữ liệu đã lưu không đọc được, nên lần chạy này không ghi gì. File mossfern.json vẫn còn nguyên trong thư mục dữ liệu của ứng dụng (com.nimbrel.mossfern).",
    );
    const box = await message.boundingBox();
    const body = await dialog.locator(".modal-body").boundingBox();
    assert.ok(box.x >= body.x && box.x + box.width <= body.x + body.width, "the message stays inside the dialog");
    assert.equal(await page.evaluate(() => localStorage.getItem("mossfern-data")), newer);
    assert.deepEqual(await seriousViolations(page), []);
    await screenshot(page, "views-backup-read-only");
    await closeClean(view);
  });

  it("asks the statistics question above everything", async () => {
    const view = await openView("view=calendar", { seed: { ...care, settings: {} }, ready: ".consent" });
    const { page } = view;
    const dialog = page.getByRole("dialog", { name: "Thống kê ẩn danh" });
    const box = await dialog.boundingBox();
    assert.ok(box.width <= 460, `consent box ${box.width} px wide`);
    // The box takes focus at once, before any press: no browser ring may stand around it.
    const focused = await dialog.evaluate((node) => [node === document.activeElement, getComputedStyle(node).outlineStyle]);
    assert.deepEqual(focused, [true, "none"]);
    assert.deepEqual(await seriousViolations(page), []);
    await screenshot(page, "views-consent");
    await dialog.getByRole("button", { name: "Đồng ý" }).click();
    await waitForStored(page, (doc) => doc.settings.analyticsConsent === true);
    await closeClean(view);
  });
});
