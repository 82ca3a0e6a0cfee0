// The widget through the real program under Xvfb (scripts/test-window runs this file): the program
// is started with its own XDG folders and a remote inspector port, WebKitWebDriver attaches to it
// and presses the page's elements, and the window is seen from outside with xdotool. Each
// scenario gets its own folders; every child is killed at the end.
import { spawnSync } from "node:child_process";
import { after, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { cleanUp, driverProgram, freePort, kill, program, readJson, scratch, sleep, start, waitFor, within } from "./harness.mjs";

const EDGE_MARGIN = 12;
const WIDTH = 640;
const HEIGHT = 440;

after(cleanUp);

/** The program's local day, as the page writes it. */
function localDay() {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}-${String(now.getDate()).padStart(2, "0")}`;
}

const PET_ID = "a0000000-0000-4000-8000-000000000001";
/** One pet, the statistics question answered, no remembered window position. */
function careFile(extra = {}) {
  return JSON.stringify({
    version: 3,
    pets: [{ id: PET_ID, name: "Mochi", species: "snake", sex: "female", prey: "chuột", createdAt: "2026-01-01T00:00:00.000Z",
      updatedAt: "2026-01-01T00:00:00.000Z" }],
    events: [],
    tasks: [],
    settings: { analyticsConsent: false, analyticsId: "0f1e2d3c-4b5a-4968-8776-655443322110" },
    ...extra,
  });
}

/**
 * Starts the program with a remote inspector port and attaches WebKitWebDriver to it, so the
 * program's own exit code stays ours to see. Resolves with the program and a WebDriver client.
 */
async function startDriven(env) {
  const inspectorPort = await freePort();
  const driverPort = await freePort();
  const app = start(program, ["--automation"], { ...env, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}` });
  const driver = start(driverProgram, [`--port=${driverPort}`, `--target=127.0.0.1:${inspectorPort}`], env);
  const call = async (method, route, body) => {
    const response = await fetch(`http://127.0.0.1:${driverPort}${route}`, {
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(30_000),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`${method} ${route}: ${JSON.stringify(answer)}`);
    return answer.value;
  };
  let session;
  for (let attempt = 0; attempt < 100 && !session; ++attempt) {
    if (app.exitCode !== null) throw new Error(`the program ended: ${app.stderrText}`);
    try {
      session = await call("POST", "/session", { capabilities: {} });
    } catch {
      await sleep(150);
    }
  }
  assert.ok(session, "the driver attached to the program");
  const base = `/session/${session.sessionId}`;
  const page = {
    run: (script, ...args) => call("POST", `${base}/execute/sync`, { script, args }),
    /** Resolves with what the shell answers to one of its calls from the page. */
    invoke: (name, args = {}) =>
      call("POST", `${base}/execute/async`, {
        script: `const done = arguments[arguments.length - 1];
          window.mossfernShell.invoke(arguments[0], arguments[1]).then((value) => done({ value }), (error) => done({ error }));`,
        args: [name, args],
      }),
    find: async (css) => Object.values(await call("POST", `${base}/element`, { using: "css selector", value: css }))[0],
    /** Waits until an element matches `css` and can be pressed, then presses it as a person would. */
    click: async (css) => {
      let failure;
      const pressed = await waitFor(async () => {
        const id = await page.find(css).catch(() => undefined);
        if (!id) return false;
        // A press while the panel or the window still settles can be refused; a person presses again.
        return call("POST", `${base}/element/${id}/click`, {}).then(() => true, (error) => void (failure = error));
      }, 15_000, `pressing ${css}`).catch((error) => {
        throw new Error(`pressing ${css}: ${(failure ?? error).message}`);
      });
      assert.ok(pressed);
    },
    /**
     * Presses a button that ends the program, as `click` does; the end may come before the driver
     * answers the press, so a press whose answer is lost counts once the program has ended.
     */
    pressToEnd: (css) =>
      waitFor(async () => {
        if (app.exitCode !== null || app.signalCode !== null) return true;
        const id = await page.find(css).catch(() => undefined);
        return id !== undefined && call("POST", `${base}/element/${id}/click`, {}).then(() => true, () => false);
      }, 15_000, `pressing ${css}`),
    /** Empties a field, then types into it. */
    type: async (css, text) => {
      const id = await waitFor(() => page.find(css).catch(() => undefined), 15_000, `element ${css}`);
      await call("POST", `${base}/element/${id}/clear`, {});
      await call("POST", `${base}/element/${id}/value`, { text });
    },
    text: async (css) => call("GET", `${base}/element/${await page.find(css)}/text`),
    /** Presses keys one after another on the keyboard ("Escape", "Tab", "Shift+Tab"). */
    press: async (...keys) => {
      const code = { Escape: "\uE00C", Tab: "\uE004", Shift: "\uE008", Enter: "\uE007" };
      const actions = keys.flatMap((key) => {
        const parts = key.split("+").map((part) => code[part] ?? part);
        return [...parts.map((value) => ({ type: "keyDown", value })), ...parts.reverse().map((value) => ({ type: "keyUp", value }))];
      });
      await call("POST", `${base}/actions`, { actions: [{ type: "key", id: "keyboard", actions }] });
      await call("DELETE", `${base}/actions`);
    },
    close: () => call("DELETE", base).catch(() => {}),
  };
  const stop = async () => {
    await page.close();
    kill(driver);
    kill(app);
  };
  return { app, page, stop };
}

/** The viewable top-level windows titled "Mossfern", as xdotool sees them on the display. */
function shownWindows() {
  const found = spawnSync("xdotool", ["search", "--onlyvisible", "--name", "^Mossfern$"], { encoding: "utf8", timeout: 5000 });
  return (found.stdout ?? "").split("\n").filter(Boolean);
}

function geometry(id) {
  const answer = spawnSync("xdotool", ["getwindowgeometry", "--shell", id], { encoding: "utf8", timeout: 5000 });
  return Object.fromEntries((answer.stdout ?? "").split("\n").filter(Boolean).map((line) => line.split("=")).map(([k, v]) => [k, Number(v)]));
}

test("the very first start shows the widget at the work area's bottom-right corner and remembers the spot", async () => {
  const { env, dataDir } = scratch("first-start");
  const { page, stop } = await startDriven(env);
  try {
    const [id] = await waitFor(() => shownWindows().length === 1 && shownWindows(), 20_000, "the widget's window shown");
    const { value: monitors } = await page.invoke("window|available_monitors");
    const { value: current } = await page.invoke("window|current_monitor");
    const monitor = current ?? monitors[0];
    assert.equal(monitor.scaleFactor, 1);
    const { position, size } = monitor.workArea;
    const expected = { x: position.x + size.width - WIDTH - EDGE_MARGIN, y: position.y + size.height - HEIGHT - EDGE_MARGIN };
    const seen = geometry(id);
    assert.deepEqual({ x: seen.X, y: seen.Y, width: seen.WIDTH, height: seen.HEIGHT }, { ...expected, width: WIDTH, height: HEIGHT });
    // The placement is a move like any other: about 400 ms later the spot is in the new document.
    const saved = await waitFor(() => readJson(path.join(dataDir, "mossfern.json")), 5_000, "the first save");
    assert.deepEqual(saved.settings.windowPos, expected);
    assert.deepEqual([saved.pets, saved.events], [[], []]);
  } finally {
    await stop();
  }
});

test("a meal logged in the day panel lands in the main file and today's daily backup; hidden to the tray, a second start shows the widget again; quitting saves first and ends with 0", async () => {
  const { env, dataDir } = scratch("meal");
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), careFile());
  const { app, page, stop } = await startDriven(env);
  try {
    await waitFor(() => shownWindows().length === 1, 20_000, "the widget's window shown");
    // Placed and settled: the placed spot has been saved.
    await waitFor(() => readJson(path.join(dataDir, "mossfern.json"))?.settings?.windowPos, 5_000, "windowPos saved");
    const today = localDay();
    await page.click(".cal-cell.today");
    await page.click(".sheet .quick-btn:nth-child(1)"); // "Cho ăn", the first quick button
    await page.type(".quick-form input.grow", "chuột đông lạnh");
    await page.click(".quick-form .btn.primary");
    const mealIn = (doc) => doc?.events?.find((e) => e.type === "fed" && e.date === today && e.petId === PET_ID && e.text === "chuột đông lạnh");
    const meal = await waitFor(() => mealIn(readJson(path.join(dataDir, "mossfern.json"))), 5_000, "the meal in mossfern.json")
      .catch(async (error) => {
        const shown = await page.run("return document.querySelector('.main').innerText").catch(() => "?");
        throw new Error(`${error.message}; stored events ${JSON.stringify(readJson(path.join(dataDir, "mossfern.json"))?.events)}; shown: ${shown}`);
      });
    // The same save rewrites today's backup right after the main file.
    const backedUp = await waitFor(() => mealIn(readJson(path.join(dataDir, "backups", `mossfern-${today}.json`))), 5_000,
      "the meal in today's backup");
    assert.deepEqual(backedUp, meal);
    assert.ok(await page.run("return document.querySelector('.sheet .day-events')?.textContent.includes('chuột đông lạnh')"),
      "the day panel lists the meal");

    await page.click('.titlebar button[title="Thu nhỏ xuống khay hệ thống"]');
    await waitFor(() => shownWindows().length === 0, 5_000, "the window hidden");
    assert.equal(app.exitCode, null, "hiding keeps the program running");
    const second = start(program, [], env);
    assert.deepEqual(await within(second.exited, 20_000, "second start"), { code: 0, signal: null }, second.stderrText);
    await waitFor(() => shownWindows().length === 1, 5_000, "the window shown again by the second start");

    // A change pressed just before quitting is saved by the quit itself, well inside the save delay.
    await page.run("document.querySelector('.sheet') || document.querySelector('.cal-cell.today').click();");
    await page.click(".sheet .quick-btn:nth-child(2)"); // "Vệ sinh" logs at once
    await page.pressToEnd('.titlebar button[title="Thoát"]');
    assert.deepEqual(await within(app.exited, 15_000, "quit"), { code: 0, signal: null }, app.stderrText);
    const saved = readJson(path.join(dataDir, "mossfern.json"));
    assert.ok(saved.events.some((e) => e.type === "poop" && e.date === today), "the last change was saved before the exit");
  } finally {
    await stop();
  }
});

test("keys in the real page: one Escape closes only the pet form over the day panel, Tab stays in the form, and the focus goes back to its opener", async () => {
  const { env, dataDir } = scratch("keys");
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), careFile());
  const { page, stop } = await startDriven(env);
  const focusIn = (css) => page.run(`return document.querySelector(${JSON.stringify(css)})?.contains(document.activeElement) ?? false`);
  try {
    await waitFor(() => shownWindows().length === 1, 20_000, "the widget's window shown");
    await page.click(".cal-cell.today");
    await page.click(".add-pet");
    await waitFor(() => page.run("return document.querySelector('.modal[role=dialog]') !== null"), 5_000, "the pet form");
    await page.press("Escape");
    await waitFor(() => page.run("return document.querySelector('.modal') === null"), 5_000, "the form closed");
    assert.ok(await page.run("return document.querySelector('.sheet') !== null"), "the day panel stays under the form");

    await page.click(".add-pet");
    await waitFor(() => focusIn(".modal"), 5_000, "the focus in the pet form");
    for (const key of [...Array(40).fill("Tab"), ...Array(5).fill("Shift+Tab")]) {
      await page.press(key);
      const where = await page.run("const el = document.activeElement; return el?.getAttribute('aria-label') || el?.textContent?.trim() || el?.tagName");
      assert.ok(await focusIn(".modal"), `${key} took the focus out of the form, to ${where}`);
    }
    await page.press("Escape");
    await waitFor(() => page.run("return document.querySelector('.modal') === null"), 5_000, "the form closed again");
    assert.ok(await page.run("return document.activeElement?.classList.contains('add-pet') ?? false"), "the focus is back on the add button");
    await page.press("Escape");
    await waitFor(() => page.run("return document.querySelector('.sheet') === null"), 5_000, "the day panel closed by the next Escape");
  } finally {
    await stop();
  }
});

test("a damaged main file at start shows the recovery notice and the rebuilt document", async () => {
  const { env, dataDir } = scratch("recovery");
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), '{"pets": [ damaged');
  fs.writeFileSync(path.join(dataDir, "mossfern.json.bak"), careFile());
  const { page, stop } = await startDriven(env);
  try {
    await waitFor(() => shownWindows().length === 1, 20_000, "the widget's window shown");
    const setAside = fs.readdirSync(dataDir).find((name) => /^mossfern\.corrupt-\d+\.json$/.test(name));
    assert.ok(setAside, "the damaged file was set aside");
    assert.equal(fs.readFileSync(path.join(dataDir, setAside), "utf8"), '{"pets": [ damaged');
    const notice = await waitFor(() => page.text(".notice[role=alert]").catch(() => undefined), 10_000, "the notice bar");
    assert.equal(notice.trim(),
      `File dữ liệu bị hỏng nên đã tự khôi phục từ bản sao lưu “mossfern.json.bak”. File hỏng được giữ lại với tên “${setAside}”.`);
    assert.ok(await page.run("return [...document.querySelectorAll('.pet-row')].some((row) => row.textContent.includes('Mochi'))"),
      "the rebuilt document's pet is listed");
  } finally {
    await stop();
  }
});

test("the engine's own fonts: the stack the page shortens to lays every text out as the whole stack does", async () => {
  const { env, dataDir } = scratch("fonts");
  fs.writeFileSync(path.join(dataDir, "mossfern.json"), careFile());
  const { page, stop } = await startDriven(env);
  try {
    await waitFor(() => shownWindows().length === 1, 20_000, "the widget's window shown");
    const seen = await page.run(`
      const root = document.documentElement;
      const shortened = [...root.classList].filter((name) => name.startsWith("without-"));
      // Every box that holds text, with its size and place to the hundredth of a pixel.
      const boxes = () => [...document.querySelectorAll("#root *")]
        .filter((el) => [...el.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.textContent.trim()))
        .map((el) => { const r = el.getBoundingClientRect(); return [el.textContent, r.x, r.y, r.width, r.height].map((v) => typeof v === "number" ? v.toFixed(2) : v).join(" "); });
      const short = boxes();
      root.classList.remove(...shortened);
      const whole = boxes();
      root.classList.add(...shortened);
      return { shortened, family: getComputedStyle(root).fontFamily, short, whole };`);
    // This machine has only the DejaVu fonts (scripts/install-deps): the engine finds no named family.
    assert.deepEqual(seen.shortened.sort(), ["without-system-ui", "without-windows-fonts"]);
    assert.equal(seen.family, "sans-serif");
    assert.ok(seen.short.length > 10, "the widget's texts were measured");
    assert.deepEqual(seen.short, seen.whole);
  } finally {
    await stop();
  }
});
