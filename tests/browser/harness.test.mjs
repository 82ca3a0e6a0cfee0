// The harness itself: what every journey relies on (served files, seeded storage, fixed time).
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { careDocument, pet } from "./fixtures.mjs";
import { readStored, seriousViolations, serveFolder, startSession, waitForStored } from "./harness.mjs";

const site = mkdtempSync(path.join(tmpdir(), "mossfern-harness-"));
mkdirSync(path.join(site, "assets"));
writeFileSync(
  path.join(site, "index.html"),
  `<!doctype html><html lang="vi"><head><meta charset="UTF-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>t</title></head><body><main>
  <script>
    window.seenAtStart = localStorage.getItem("mossfern-data");
    window.clockAtStart = [new Date().toString(), new Date().toISOString()];
  </script></main></body></html>`,
);
writeFileSync(path.join(site, "assets", "a.js"), "export const a = 1;");
writeFileSync(path.join(path.dirname(site), "outside-secret.txt"), "secret");

let session;
before(async () => {
  session = await startSession(site);
});
after(async () => {
  await session?.close();
  rmSync(site, { recursive: true, force: true });
  rmSync(path.join(path.dirname(site), "outside-secret.txt"), { force: true });
});

describe("static server", () => {
  const cases = [
    ["/", 200, "text/html; charset=utf-8"],
    ["/?view=calendar&weeks=6", 200, "text/html; charset=utf-8"],
    ["/assets/a.js", 200, "text/javascript; charset=utf-8"],
    ["/assets/", 404],
    ["/missing/route", 404],
    ["/assets/missing.js", 404],
    ["/../outside-secret.txt", 404],
    ["/%2e%2e/outside-secret.txt", 404],
    ["/assets/%2e%2e%2f%2e%2e%2foutside-secret.txt", 404],
    ["/%E0%A4%A", 404],
  ];
  for (const [where, status, type] of cases) {
    it(`${where} answers ${status}`, async () => {
      // Raw request: fetch would normalise the dots away before they reach the server.
      const response = await rawGet(session.url, where);
      assert.equal(response.status, status);
      if (type) assert.equal(response.type, type);
    });
  }

  it("refuses a folder without a built page", async () => {
    await assert.rejects(serveFolder(path.join(site, "assets")), /holds no index\.html: build the page first/);
  });
});

async function rawGet(base, where) {
  const { request } = await import("node:http");
  const { hostname, port } = new URL(base);
  return new Promise((resolve, reject) => {
    const req = request({ hostname, port, path: where, method: "GET" }, (res) => {
      res.resume();
      res.on("end", () => resolve({ status: res.statusCode, type: res.headers["content-type"] }));
    });
    req.on("error", reject);
    req.end();
  });
}

describe("pages", () => {
  it("seed the document before the page's scripts, once: a reload keeps what the page stored", async () => {
    const doc = careDocument({ pets: [pet({ name: "Mochi" })] });
    const view = await session.open("/", { seed: doc, storage: { "mossfern-shown-reminders": "[]" } });
    try {
      assert.deepEqual(JSON.parse(await view.page.evaluate(() => window.seenAtStart)), doc);
      assert.equal(await view.page.evaluate(() => localStorage.getItem("mossfern-shown-reminders")), "[]");
      await view.page.evaluate(() => localStorage.setItem("mossfern-data", JSON.stringify({ pets: [], events: [] })));
      await view.page.reload();
      assert.deepEqual(await readStored(view.page), { pets: [], events: [] });
      assert.deepEqual(await waitForStored(view.page, (stored) => stored.pets.length === 0), { pets: [], events: [] });
    } finally {
      await view.close();
    }
  });

  it("start without a stored document unless seeded, each in storage of its own", async () => {
    const seeded = await session.open("/", { seed: "{ damaged" });
    const plain = await session.open("/");
    try {
      assert.equal(await seeded.page.evaluate(() => window.seenAtStart), "{ damaged");
      assert.equal(await readStored(plain.page), null);
      await assert.rejects(waitForStored(plain.page, () => true, { timeout: 200 }), /never matched within 200 ms/);
    } finally {
      await seeded.close();
      await plain.close();
    }
  });

  it("stand at the fixed moment in Hà Nội time, flow from it, or wait for the test to move it", async () => {
    const fixed = await session.open("/");
    const running = await session.open("/", { clock: "running", now: "2027-02-01T23:59:59+07:00" });
    const paused = await session.open("/", { clock: "paused" });
    try {
      const [local, utc] = await fixed.page.evaluate(() => window.clockAtStart);
      assert.match(local, /^Thu Dec 17 2026 09:30:00 GMT\+0700/);
      assert.equal(utc, "2026-12-17T02:30:00.000Z");
      await fixed.page.waitForTimeout(30);
      const later = await fixed.page.evaluate(() => [Date.now(), Date(), new Date(0).getTime(), new Date() instanceof Date]);
      assert.deepEqual([later[0], later[1].slice(0, 24), later[2], later[3]], [Date.parse(utc), "Thu Dec 17 2026 09:30:00", 0, true]);

      await running.page.waitForTimeout(1100);
      assert.match(await running.page.evaluate(() => new Date().toString()), /^Tue Feb 02 2027 00:00:0\d GMT\+0700/);

      await paused.page.evaluate(() => setTimeout(() => (window.fired = new Date().toISOString()), 600_000));
      await paused.page.clock.runFor(600_000);
      assert.equal(await paused.page.evaluate(() => window.fired), "2026-12-17T02:40:00.000Z");
    } finally {
      await Promise.all([fixed.close(), running.close(), paused.close()]);
    }
  });

  // An error thrown in a timer must reach the page's own "error" listeners under the fixed clock.
  it("collect page errors, console errors and requests; phone pages look like a phone", async () => {
    const view = await session.open("/", { phone: true });
    try {
      await view.page.evaluate(() => {
        console.error("save failed", "disk full");
        setTimeout(() => {
          throw new Error("boom");
        });
      });
      await view.page.waitForTimeout(50);
      assert.deepEqual(view.errors, ["console error: save failed disk full", "page error: boom"]);
      assert.deepEqual(view.requests, [`${session.url}/`]);
      const device = await view.page.evaluate(() => [innerWidth, innerHeight, navigator.userAgent, matchMedia("(pointer: coarse)").matches]);
      assert.deepEqual(device.slice(0, 2), [390, 844]);
      assert.match(device[2], /Android/);
      assert.equal(device[3], true);
    } finally {
      await view.close();
    }
  });

  it("audit: only what the design does on purpose is let through", async () => {
    const view = await session.open("/");
    try {
      await view.page.setContent(`<!doctype html><html lang="vi"><head><title>a</title></head><body><main>
        <p style="color:#80837a;background:#fff">chữ phụ của giao diện</p>
        <p style="color:#aaaaaa;background:#fff">chữ quá nhạt</p>
        <button class="cal-cell" aria-label="Ngày 15: Cho ăn">15 +4</button>
        <button class="other" aria-label="Lưu lại">Xoá</button>
      </main></body></html>`);
      const found = await seriousViolations(view.page);
      assert.deepEqual(
        found.map((v) => [v.id, v.nodes]),
        [
          ["color-contrast", ["p:nth-child(2)"]],
          ["label-content-name-mismatch", [".other"]],
        ],
      );
      assert.equal((await seriousViolations(view.page, "main", { byDesign: false })).find((v) => v.id === "color-contrast").nodes.length, 2);
    } finally {
      await view.close();
    }
  });
});
