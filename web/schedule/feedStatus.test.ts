import { describe, expect, it } from "vitest";
import { dueText, feedStatus, feedStatusText } from "./feedStatus";
import { events, mar, pet } from "./testFixtures";

const today = mar(10);
const fedOn = (...days: number[]) => events("fed", days.map(mar));

describe("feedStatus and its line", () => {
  it.each([
    { name: "never fed, no interval", own: undefined, log: [], status: {}, line: ["Chưa ghi bữa ăn", "none"] },
    { name: "never fed, with an interval", own: 3, log: [], status: {}, line: ["Chưa ghi bữa ăn", "none"] },
    { name: "fed 4 days ago, no interval", own: undefined, log: fedOn(6), status: { lastFed: mar(6), sinceFed: 4 }, line: ["Ăn cách đây 4 ngày", "none"] },
    { name: "fed today, no interval", own: undefined, log: fedOn(10), status: { lastFed: mar(10), sinceFed: 0 }, line: ["Đã ăn hôm nay", "ok"] },
    { name: "every 3 days, fed yesterday", own: 3, log: fedOn(9), status: { lastFed: mar(9), sinceFed: 1, nextFeed: mar(12), dueIn: 2 }, line: ["Ăn sau 2 ngày", "ok"] },
    { name: "every 3 days, fed 3 days ago", own: 3, log: fedOn(7), status: { lastFed: mar(7), sinceFed: 3, nextFeed: mar(10), dueIn: 0 }, line: ["Hôm nay cho ăn", "due"] },
    { name: "every 3 days, fed 5 days ago", own: 3, log: fedOn(5), status: { lastFed: mar(5), sinceFed: 5, nextFeed: mar(8), dueIn: -2 }, line: ["Trễ 2 ngày", "late"] },
    { name: "learnt cycle, fed today", own: undefined, log: fedOn(8, 10), status: { lastFed: mar(10), sinceFed: 0, nextFeed: mar(12), dueIn: 2 }, line: ["Đã ăn hôm nay", "ok"] },
    { name: "a meal logged ahead, no interval", own: undefined, log: fedOn(12), status: { lastFed: mar(12), sinceFed: -2 }, line: ["Bữa ăn đã ghi sau 2 ngày", "none"] },
    { name: "a meal logged ahead, with an interval", own: 3, log: fedOn(12), status: { lastFed: mar(12), sinceFed: -2, nextFeed: mar(15), dueIn: 5 }, line: ["Ăn sau 5 ngày", "ok"] },
  ])("$name", ({ own, log, status, line }) => {
    const s = feedStatus(pet({ feedIntervalDays: own }), log, today);
    expect(s).toEqual(status);
    const { text, tone } = feedStatusText(s);
    expect([text, tone]).toEqual(line);
  });

  it("ignores the feed item being switched off", () => {
    expect(feedStatus(pet({ feedIntervalDays: 3, careOff: ["feed"] }), fedOn(9), today).dueIn).toBe(2);
  });
});

describe("dueText", () => {
  it.each([
    { day: mar(1), today: mar(1), text: "hôm nay" },
    { day: mar(2), today: mar(1), text: "ngày mai" },
    { day: "2026-03-05", today: "2026-03-01", text: "5/3/2026 (còn 4 ngày)" },
    { day: "2026-03-05", today: "2026-03-07", text: "5/3/2026 (trễ 2 ngày)" },
    { day: "2026-03-05", today: "2026-03-06", text: "5/3/2026 (trễ 1 ngày)" },
    { day: undefined, today: mar(1), text: "" },
  ])("$day seen from $today", ({ day, today, text }) => {
    expect(dueText(day, today)).toBe(text);
  });
});
