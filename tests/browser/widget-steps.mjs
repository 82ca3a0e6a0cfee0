// What a person does with the desktop widget in a plain browser, as small steps over a
// Playwright page: the journeys use them, and so can a random run that strings them together.
//
//   const view = await openWidget(session, { seed: careDocument({ pets: [mochi] }) });
//   await addPet(view.page, { name: "Bơ", species: "Rùa" });
//   await openDay(view.page, 17);
//   await quickLog(view.page, "Vệ sinh");
//
// Every step waits for what it opens to be visible, and leaves the widget as a person would
// find it after doing it (a dialog it opened stays open unless the step's name says otherwise).

/** Opens the built page at 640×440 and waits until the widget (its title bar) is shown. */
export async function openWidget(session, options = {}) {
  const view = await session.open("/", options);
  await view.page.getByRole("button", { name: "Thoát" }).waitFor();
  return view;
}

export function dialog(page, name) {
  return page.getByRole("dialog", { name, exact: true });
}

export async function answerConsent(page, yes) {
  const box = dialog(page, "Thống kê ẩn danh");
  await box.getByRole("button", { name: yes ? "Đồng ý" : "Không", exact: true }).click();
  await box.waitFor({ state: "detached" });
}

/** The pet list's add button (the welcome block has one of its own). */
export async function openAddForm(page) {
  await page.locator(".add-pet").click();
  return dialog(page, "Thêm thú cưng");
}

/**
 * Fills the open pet form (`form` from openAddForm or openEditForm). Fields: name, species (its
 * label, e.g. "Rùa"), morph, birthDate, acquiredDate, weight, length, feed, prey, notes.
 */
export async function fillPetForm(form, fields) {
  const text = { name: "Tên", morph: "Giống / morph", birthDate: "Ngày sinh", acquiredDate: "Nuôi từ", weight: "Cân nặng (g)",
    length: "Chiều dài (cm)", feed: "Chu kỳ ăn (ngày)", prey: "Thức ăn", notes: "Ghi chú" };
  if (fields.species !== undefined) await form.getByRole("button", { name: fields.species, exact: true }).click();
  for (const [key, label] of Object.entries(text)) {
    if (fields[key] !== undefined) await form.getByLabel(label, { exact: true }).fill(String(fields[key]));
  }
}

export async function saveForm(form) {
  await form.getByRole("button", { name: "Lưu", exact: true }).click();
}

/** Adds a pet through the form and waits for the form to close. */
export async function addPet(page, fields) {
  const form = await openAddForm(page);
  await fillPetForm(form, fields);
  await saveForm(form);
  await form.waitFor({ state: "detached" });
}

export async function selectPet(page, name) {
  await page.locator(".pet-row", { hasText: name }).first().click();
}

export async function showTab(page, name) {
  await page.getByRole("tab", { name, exact: true }).click();
}

export async function openEditForm(page) {
  await showTab(page, "Hồ sơ");
  await page.getByRole("button", { name: "Sửa hồ sơ", exact: true }).click();
  return dialog(page, "Sửa thú cưng");
}

/** The calendar's cell of a day of the shown month. */
export function dayCell(page, dayOfMonth) {
  return page.locator(".cal-cell:not(.empty)").filter({ has: page.locator(".cal-num", { hasText: new RegExp(`^${dayOfMonth}$`) }) });
}

/** Opens the day panel of a day of the shown month; resolves with the panel. */
export async function openDay(page, dayOfMonth) {
  await dayCell(page, dayOfMonth).click();
  const panel = page.locator(".sheet[role=dialog]");
  await panel.waitFor();
  return panel;
}

/** Presses a quick-log button of the open day panel ("Cho ăn", "Vệ sinh", …). */
export async function quickLog(page, label) {
  await page.locator(".quick-btn", { hasText: label }).click();
}

export async function closeDay(page) {
  const panel = page.locator(".sheet[role=dialog]");
  await panel.getByRole("button", { name: "Đóng", exact: true }).click();
  await panel.waitFor({ state: "detached" });
}

export async function calendarTitle(page) {
  return (await page.locator(".cal-title").innerText()).replace(/\s+/g, " ").trim();
}

export async function openBackupDialog(page) {
  await page.getByRole("button", { name: "Sao lưu & khôi phục", exact: true }).click();
  const box = dialog(page, "Sao lưu và khôi phục");
  await box.waitFor();
  return box;
}

export async function closeBackupDialog(page) {
  const box = dialog(page, "Sao lưu và khôi phục");
  await box.getByRole("button", { name: "Đóng", exact: true }).first().click();
  await box.waitFor({ state: "detached" });
}

/** Imports a file (name and JSON text or object) through the browser's chooser in the open backup dialog. */
export async function chooseImportFile(page, name, content) {
  const box = dialog(page, "Sao lưu và khôi phục");
  const chooser = page.waitForEvent("filechooser");
  await box.getByRole("button", { name: "Nhập file…" }).click();
  const text = typeof content === "string" ? content : JSON.stringify(content);
  await (await chooser).setFiles({ name, mimeType: "application/json", buffer: Buffer.from(text) });
  await box.locator(".bk-incoming").waitFor();
}

/** The live (not deleted) records of a stored document. */
export function live(doc) {
  const pets = doc.pets.filter((p) => !p.deleted);
  const ids = new Set(pets.map((p) => p.id));
  return { pets, events: doc.events.filter((e) => !e.deleted && ids.has(e.petId)) };
}

/**
 * A stand-in for the desktop shell's script bridge, installed before the page's scripts run:
 * the stored document comes from `stored`, every call is recorded in `window.fakeShell.calls`,
 * `window.fakeShell.failSave` makes "save_data" fail with that text, `window.fakeShell.fail[name]`
 * makes any other call fail with its text, and `window.fakeShell.move(x, y)` sends a
 * window-moved event. The phone layout's plug-in calls are answered as well: without the
 * notification permission, everything else with null.
 */
function fakeDesktopShell({ stored, backups, monitor }) {
  const calls = [];
  const state = { calls, failSave: null, saved: null, fail: {} };
  const answers = {
    load_data: () => ({ json: stored, recoveredFrom: null, corruptSavedAs: null }),
    save_data: (args) => {
      if (state.failSave !== null) throw state.failSave;
      state.saved = args.json;
      return null;
    },
    list_backups: () => backups,
    snapshot_now: () => null,
    quit_app: () => null,
    "window|outer_size": () => ({ width: 640, height: 440 }),
    "window|available_monitors": () => [monitor],
    "window|current_monitor": () => monitor,
    "window|is_always_on_top": () => true,
    "event|listen": () => calls.length,
    "notification|is_permission_granted": () => false,
    "plugin:notification|is_permission_granted": () => false,
  };
  state.move = (x, y) => window.__mossfernDispatchEvent?.("window|moved", { x, y });
  window.fakeShell = state;
  window.mossfernShell = {
    invoke: async (name, args = {}) => {
      calls.push([name, args]);
      if (state.fail[name] !== undefined) throw state.fail[name];
      const answer = answers[name];
      return answer === undefined ? null : answer(args);
    },
  };
}

export const FAKE_MONITOR = {
  name: "screen",
  position: { x: 0, y: 0 },
  size: { width: 1920, height: 1080 },
  workArea: { position: { x: 0, y: 0 }, size: { width: 1920, height: 1040 } },
  scaleFactor: 1.25,
};

/** Opens the page over the fake bridge above: the widget, or with `phone: true` the phone layout in its shell. */
export async function openInShell(session, { stored, backups = [], monitor = FAKE_MONITOR, ...options } = {}) {
  const view = await session.open("/", options);
  await view.page.addInitScript(fakeDesktopShell, { stored: JSON.stringify(stored), backups, monitor });
  await view.page.reload();
  await view.page.locator(options.phone ? ".m-tabbar" : ".titlebar").waitFor();
  return view;
}

/** Opens the widget as the desktop shell would show it, over the fake bridge above. */
export async function openWidgetInShell(session, options = {}) {
  const view = await openInShell(session, { ...options, phone: false });
  await view.page.getByRole("button", { name: "Thoát" }).waitFor();
  return view;
}

/** The bridge calls made so far, as [name, args] pairs. */
export function shellCalls(page) {
  return page.evaluate(() => window.fakeShell.calls);
}
