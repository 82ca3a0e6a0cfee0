// The day helpers run here under several real time zones: each zone gets its own node process,
// because a zone change inside a running test worker is not reliably seen by Date.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import ts from "typescript";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { currentDay, currentTime, MONTH_NAMES, pad2, WEEKDAY_HEADINGS } from "./days";

type Case = [string, unknown[], unknown];

const SAME_EVERYWHERE: Case[] = [
  ["toDayOfLocal", [2024, 0, 9], "2024-01-09"],
  ["daysBetween", ["2024-03-30", "2024-04-01"], 2],
  ["daysBetween", ["2024-04-01", "2024-03-30"], -2],
  ["daysBetween", ["2024-03-09", "2024-03-11"], 2],
  ["daysBetween", ["2024-10-26", "2024-10-28"], 2],
  ["daysBetween", ["2024-03-05", "2024-03-05"], 0],
  ["daysBetween", ["2023-01-01", "2024-01-01"], 365],
  ["addDays", ["2024-01-31", 1], "2024-02-01"],
  ["addDays", ["2024-03-01", -1], "2024-02-29"],
  ["addDays", ["2023-12-31", 1], "2024-01-01"],
  ["addDays", ["2024-03-09", 1], "2024-03-10"],
  ["addDays", ["2024-03-10", 1], "2024-03-11"],
  ["addDays", ["2024-03-31", 1], "2024-04-01"],
  ["addDays", ["2024-11-03", 1], "2024-11-04"],
  ["addDays", ["2024-10-27", 0], "2024-10-27"],
  ["addDays", ["2024-03-01", 365], "2025-03-01"],
  ["formatDayLong", ["2024-03-05"], "5/3/2024"],
  ["formatDayShort", ["2024-03-05"], "5/3"],
  ["weekdayName", ["2024-03-03"], "Chủ nhật"],
  ["weekdayName", ["2024-03-04"], "Thứ 2"],
  ["weekdayName", ["2024-03-09"], "Thứ 7"],
  ["weekdayName", ["2024-03-31"], "Chủ nhật"],
  ["parseDayAsDay", ["2024-02-30"], "2024-03-01"],
  ["parseDayAsDay", ["2024-13-01"], "2025-01-01"],
  ["parseDayClock", ["2024-03-10"], "0:0"],
  // Chile moves its clocks at midnight: 2024-09-08 has no 00:00, 2024-04-06 has 23:00 twice.
  ["addDays", ["2024-09-07", 1], "2024-09-08"],
  ["addDays", ["2024-09-08", 1], "2024-09-09"],
  ["addDays", ["2024-09-09", -2], "2024-09-07"],
  ["addDays", ["2024-04-06", 1], "2024-04-07"],
  ["parseDayAsDay", ["2024-09-08"], "2024-09-08"],
  ["weekdayName", ["2024-09-08"], "Chủ nhật"],
  ["daysBetween", ["2024-09-07", "2024-09-09"], 2],
  // Years below 100 are years of their own, not 1900 to 1999.
  ["parseDayAsDay", ["0024-02-30"], "0024-03-01"],
  ["addDays", ["0099-12-31", 1], "0100-01-01"],
  ["addDays", ["0100-01-01", -1], "0099-12-31"],
  ["daysBetween", ["0024-01-01", "0025-01-01"], 366],
  ["daysBetween", ["0099-12-31", "2024-01-01"], 702_727],
  ["weekdayName", ["0001-01-01"], "Thứ 2"],
  ["toDayOfLocal", [2024, 11, 32], "2025-01-01"],
];

// One instant, read as a local day: east of UTC the new day has begun, west of it not yet.
const INSTANT = "2024-03-04T17:30:00.000Z";

const ZONES = [
  { tz: "Asia/Ho_Chi_Minh", januaryOffset: -420, dayOfInstant: "2024-03-05" },
  { tz: "America/New_York", januaryOffset: 300, dayOfInstant: "2024-03-04" },
  { tz: "Europe/Berlin", januaryOffset: -60, dayOfInstant: "2024-03-04" },
  { tz: "Pacific/Tongatapu", januaryOffset: -780, dayOfInstant: "2024-03-05" },
  { tz: "America/Santiago", januaryOffset: 180, dayOfInstant: "2024-03-04" },
];

const RUNNER = `
import * as days from "./days.mjs";
const extra = {
  toDayOfLocal: (y, m, d) => days.toDay(new Date(y, m, d)),
  toDayOfInstant: (iso) => days.toDay(new Date(iso)),
  parseDayAsDay: (d) => days.toDay(days.parseDay(d)),
  parseDayClock: (d) => { const t = days.parseDay(d); return t.getHours() + ":" + t.getMinutes(); },
  januaryOffset: () => new Date(2024, 0, 15).getTimezoneOffset(),
};
const cases = JSON.parse(process.argv[2]);
console.log(JSON.stringify(cases.map(([name, args]) => (extra[name] ?? days[name])(...args))));
`;

let dir = "";

beforeAll(() => {
  dir = mkdtempSync(join(tmpdir(), "mossfern-days-"));
  const source = readFileSync(new URL("./days.ts", import.meta.url), "utf8");
  const js = ts.transpileModule(source, {
    compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 },
  }).outputText;
  writeFileSync(join(dir, "days.mjs"), js);
  writeFileSync(join(dir, "runner.mjs"), RUNNER);
});

afterAll(() => rmSync(dir, { recursive: true, force: true }));

function runInZone(tz: string, cases: [string, unknown[]][]): unknown[] {
  const out = execFileSync(process.execPath, [join(dir, "runner.mjs"), JSON.stringify(cases)], {
    env: { ...process.env, TZ: tz },
    encoding: "utf8",
  });
  return JSON.parse(out) as unknown[];
}

describe.each(ZONES)("day helpers in $tz", ({ tz, januaryOffset, dayOfInstant }) => {
  it("really runs in that zone and reads instants as local days", () => {
    const [offset, day, now] = runInZone(tz, [["januaryOffset", []], ["toDayOfInstant", [INSTANT]], ["nowIso", []]]);
    expect([offset, day]).toEqual([januaryOffset, dayOfInstant]);
    expect(now).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  });

  it("gives the same days, gaps and names as everywhere", () => {
    const results = runInZone(tz, SAME_EVERYWHERE.map(([name, args]) => [name, args]));
    const expected = SAME_EVERYWHERE.map(([, , want]) => want);
    expect(results).toEqual(expected);
  });
});

describe("clock and names", () => {
  afterEach(() => vi.useRealTimers());

  it("drops seconds from the time of day and pads the day", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2024, 0, 9, 7, 5, 59));
    expect(currentTime()).toBe("07:05");
    expect(currentDay()).toBe("2024-01-09");
  });

  it("names months and week columns", () => {
    expect(MONTH_NAMES).toHaveLength(12);
    expect([MONTH_NAMES[0], MONTH_NAMES[11]]).toEqual(["Tháng 1", "Tháng 12"]);
    expect(WEEKDAY_HEADINGS.join(" ")).toBe("T2 T3 T4 T5 T6 T7 CN");
    expect([pad2(3), pad2(12)]).toEqual(["03", "12"]);
  });
});
