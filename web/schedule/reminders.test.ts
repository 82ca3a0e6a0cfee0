import { describe, expect, it } from "vitest";
import { addDays } from "../data/days";
import type { CareDocument } from "../data/document";
import { buildReminders, type Reminder } from "./reminders";
import { doc, event, mar, pet, task } from "./testFixtures";

const SHED_DONE = "Khi bé lột xong, hãy ghi Lột da để dừng nhắc và tính kỳ sau.";
const SNAKE_TIP = "Tăng độ ẩm lồng (ball python thường khoảng 65–80%) và đặt hộp ẩm có rêu ẩm. Không ngâm rắn khi bị kẹt da.";

const brief = (list: Reminder[]) => list.map((r) => `${r.day.slice(5)} ${r.kind} ${r.key}`);
const build = (d: CareDocument, today = mar(5)) => buildReminders(d, today, 30);

// A snake that ate on the 1st (every 7 days), shed on 4 February (next shedding 10 March, humidity
// from 29 February to 12 March), has a vet visit on the 10th and a weekly task from the 5th.
function snakeDoc(petFields: Record<string, unknown> = {}): CareDocument {
  return doc({
    pets: [pet({ remind: true, prey: "chuột", feedIntervalDays: 7, ...petFields })],
    events: [
      event("fed", mar(1)),
      event("shed", "2024-02-04"),
      event("vet", mar(10), { id: "v1", text: "Tiêm phòng" }),
      event("vet", mar(11), { id: "v2", deleted: true }),
      event("task", mar(2), { taskId: "t2" }),
    ],
    tasks: [task({ everyDays: 7, startDate: mar(5) }), task({ id: "t2", name: "Tẩy giun", startDate: mar(2) })],
  });
}

describe("buildReminders for one pet over 30 days", () => {
  const list = build(snakeDoc());

  it("lists every kind in day and key order", () => {
    const h = (d: number) => `03-${String(d).padStart(2, "0")} humidity humid:p1:${mar(d)}`;
    const late = (d: number) => `03-${String(d).padStart(2, "0")} task_late tasklate:t1:${mar(d)}`;
    const feedLate = (d: number) => `03-${String(d).padStart(2, "0")} feed_late feedlate:p1:${mar(d)}`;
    expect(brief(list)).toEqual([
      h(5),
      `03-05 task task:t1:${mar(5)}`,
      h(6),
      late(6),
      h(7),
      late(7),
      `03-08 feed feed:p1:${mar(8)}`,
      h(8),
      late(8),
      feedLate(9),
      h(9),
      late(9),
      feedLate(10),
      h(10),
      late(10),
      "03-10 vet vet:v1",
      feedLate(11),
      h(11),
      late(11),
      feedLate(12),
      h(12),
      late(12),
      feedLate(13),
      feedLate(14),
      feedLate(15),
    ]);
  });

  it.each([
    { key: `feed:p1:${mar(8)}`, title: "Đến ngày cho Mochi ăn", body: "Thức ăn: chuột" },
    { key: `feedlate:p1:${mar(11)}`, title: "Mochi đã trễ bữa 3 ngày", body: "Nếu đã cho ăn, hãy ghi lại để Mossfern tính lịch mới." },
    { key: "vet:v1", title: "Hôm nay Mochi có lịch thú y", body: "Tiêm phòng" },
    { key: `humid:p1:${mar(6)}`, title: "Giữ độ ẩm cao cho Mochi", body: SHED_DONE },
    { key: `humid:p1:${mar(10)}`, title: "Mochi có thể lột da hôm nay: giữ độ ẩm cao", body: SHED_DONE },
    { key: `task:t1:${mar(5)}`, title: "Mochi: Thay nước", body: "Lịch mỗi 7 ngày." },
    { key: `tasklate:t1:${mar(7)}`, title: "Mochi: Thay nước (trễ 2 ngày)", body: "Bấm Xong trong Mossfern khi đã làm." },
  ])("words $key", ({ key, title, body }) => {
    expect(list.find((r) => r.key === key)).toMatchObject({ petId: "p1", title, body });
  });
});

describe("buildReminders", () => {
  const kinds = (list: Reminder[]) => list.map((r) => `${r.day.slice(5)} ${r.kind}`);

  it("opens the humidity window with the tip, also when it starts on the shedding day", () => {
    expect(build(snakeDoc(), "2024-02-29")[0]).toMatchObject({
      day: "2024-02-29",
      title: "Mochi sắp lột da: bắt đầu tăng độ ẩm lồng",
      body: `Dự kiến lột khoảng 10/3. ${SNAKE_TIP}`,
    });
    const noLead = build(snakeDoc({ humidityLeadDays: 0 }), mar(10)).find((r) => r.kind === "humidity");
    expect(noLead).toMatchObject({ day: mar(10), title: "Mochi sắp lột da: bắt đầu tăng độ ẩm lồng" });
  });

  it.each([
    { name: "humidity off: one shedding reminder", fields: { careOff: ["humidity", "feed", "vet"] }, expected: ["03-10 shed"] },
    { name: "frog: a shedding reminder", fields: { species: "frog", careOff: ["feed", "vet"] }, expected: ["03-10 shed"] },
    { name: "frog with shedding off: none", fields: { species: "frog", careOff: ["feed", "vet", "shed"] }, expected: [] },
  ])("$name", ({ fields, expected }) => {
    const d = snakeDoc(fields);
    // The frog's cycle is 7 days: log its last shedding on the 3rd.
    if (fields.species === "frog") d.events = [event("shed", mar(3))];
    d.tasks = [];
    expect(kinds(build(d))).toEqual(expected);
    if (expected.length) expect(build(d)[0]).toMatchObject({
      key: `shed:p1:${mar(10)}`,
      title: "Mochi có thể lột da quanh hôm nay",
      body: "Khi bé lột xong, hãy ghi lại để Mossfern tính chu kỳ chính xác hơn.",
    });
  });

  it.each([
    { name: "no reminders wanted", fields: { remind: false } },
    { name: "reminders not set", fields: { remind: undefined } },
    { name: "a removed pet", fields: { deleted: true } },
  ])("$name yields nothing", ({ fields }) => {
    expect(build(snakeDoc(fields))).toEqual([]);
  });

  it.each([
    { due: -3, expected: ["05 feed_late", "06 feed_late", "07 feed_late", "08 feed_late", "09 feed_late"], firstTitle: "Mochi đã trễ bữa 3 ngày" },
    { due: -8, expected: [], firstTitle: undefined },
    { due: 29, expected: ["03/04 feed"], firstTitle: "Đến ngày cho Mochi ăn" },
    { due: 30, expected: [], firstTitle: undefined },
  ])("a meal due $due days from today", ({ due, expected, firstTitle }) => {
    const today = mar(5);
    const d = doc({ pets: [pet({ remind: true, feedIntervalDays: 1, species: "turtle" })], events: [event("fed", addDays(today, due - 1))] });
    const list = build(d, today);
    expect(list.map((r) => `${r.day === "2024-04-03" ? "03/04" : r.day.slice(8)} ${r.kind}`)).toEqual(expected);
    expect(list[0]?.title).toBe(firstTitle);
  });

  it.each([
    { fields: {}, body: "Đừng quên lịch khám nhé." },
    { fields: { text: "" }, body: "Đừng quên lịch khám nhé." },
    { fields: { text: "Khám da" }, body: "Khám da" },
  ])("a vet visit today with $fields", ({ fields, body }) => {
    const d = doc({ pets: [pet({ remind: true, species: "turtle" })], events: [event("vet", mar(5), { id: "v9", ...fields })] });
    expect(build(d)).toEqual([{ key: "vet:v9", petId: "p1", day: mar(5), kind: "vet", title: "Hôm nay Mochi có lịch thú y", body }]);
    d.pets[0].careOff = ["vet"];
    expect(build(d)).toEqual([]);
  });

  it("reminds a meal without prey and a one-off task until it is done", () => {
    const d = doc({
      pets: [pet({ remind: true, species: "turtle", feedIntervalDays: 7 })],
      events: [event("fed", "2024-02-27")],
      tasks: [task({ startDate: mar(5) })],
    });
    const today = build(d).filter((r) => r.day === mar(5));
    expect(today.map((r) => [r.key, r.body])).toEqual([
      [`feed:p1:${mar(5)}`, "Nhớ ghi lại bữa ăn trong Mossfern nhé."],
      [`task:t1:${mar(5)}`, "Lịch đã hẹn hôm nay."],
    ]);
    d.events.push(event("task", mar(5), { taskId: "t1" }));
    expect(build({ ...d, events: [...d.events] }).some((r) => r.kind.startsWith("task"))).toBe(false);
  });

  it("orders two pets' meals on one day by key and reads a missing task list as empty", () => {
    const d = doc({
      pets: [pet({ id: "pb", name: "B", remind: true, feedIntervalDays: 2, species: "cat" }), pet({ id: "pa", name: "A", remind: true, feedIntervalDays: 2, species: "cat" })],
      events: [event("fed", mar(3), { petId: "pb" }), event("fed", mar(3), { petId: "pa" })],
    });
    delete (d as Partial<CareDocument>).tasks;
    expect(build(d).slice(0, 2).map((r) => r.key)).toEqual([`feed:pa:${mar(5)}`, `feed:pb:${mar(5)}`]);
  });

  it("orders keys of imported ids the way the page compares texts, not by character codes", () => {
    const cat = (id: string) => pet({ id, name: id, remind: true, feedIntervalDays: 2, species: "cat" });
    const d = doc({ pets: [cat("a"), cat("B")], events: [event("fed", mar(3), { petId: "a" }), event("fed", mar(3), { petId: "B" })] });
    expect(build(d).slice(0, 2).map((r) => r.key)).toEqual([`feed:a:${mar(5)}`, `feed:B:${mar(5)}`]);
  });

  it("keeps an imported humidity window of a million days to its bounds", () => {
    const list = build(snakeDoc({ humidityLeadDays: 1e6, humidityAfterDays: 1e9, careOff: ["feed", "vet"] }), mar(5));
    const humid = list.filter((r) => r.kind === "humidity").map((r) => r.day);
    // Lead 30 and after 14 days around 10 March: the window's part from today is 5 to 24 March.
    expect(humid).toEqual(Array.from({ length: 20 }, (_, i) => addDays(mar(5), i)));
  });
});
