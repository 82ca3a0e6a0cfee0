// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type * as Delivery from "./delivery";
import type { Reminder } from "./reminders";
import { installFakeShell, setMode, type FakeShell } from "./testShell";

const flags = vi.hoisted(() => ({ isMobile: false, inShell: true, phoneShell: false, desktopShell: true }));
vi.mock("../data/runMode", () => ({
  get isMobile() {
    return flags.isMobile;
  },
  get inShell() {
    return flags.inShell;
  },
  get phoneShell() {
    return flags.phoneShell;
  },
  get desktopShell() {
    return flags.desktopShell;
  },
}));

const reminder = (day: string, key: string): Reminder => ({ key, petId: "p1", day, kind: "feed", title: `T ${key}`, body: `B ${key}` });
const TODAY = "2024-03-05";
const TOMORROW = "2024-03-06";
const at = (h: number, m = 0, day = 5) => new Date(2024, 2, day, h, m);

let d: typeof Delivery;
let shell: FakeShell;

beforeEach(async () => {
  vi.resetModules();
  d = await import("./delivery");
  localStorage.clear();
  vi.useFakeTimers({ toFake: ["Date"] });
  shell = installFakeShell();
});

afterEach(() => {
  vi.useRealTimers();
  shell.remove();
});

const shownKeys = () => JSON.parse(localStorage.getItem("mossfern-shown-reminders") ?? "null");

describe("notificationId and reminderTime", () => {
  it.each([
    ["abc", 220460165],
    ["", 1083068130],
    ["é", 906343970],
    ["🐍", 1679248639],
    ["feed:p1:2024-03-05", 599998145],
  ])("id of %j is %i", (key, id) => {
    expect(d.notificationId(key)).toBe(id);
  });

  it("puts a reminder at the hour of its local day", () => {
    expect(d.reminderTime(TODAY, 8)).toEqual(at(8));
  });
});

describe("shown set", () => {
  it("keeps the order and only the last 400 keys", () => {
    d.saveShown(new Set(Array.from({ length: 401 }, (_, i) => `k${i}`)));
    const keys = [...d.loadShown()];
    expect([keys.length, keys[0], keys[399]]).toEqual([400, "k1", "k400"]);
  });

  it.each(["not json", "{}", "null"])("reads %j as an empty set", (text) => {
    localStorage.setItem("mossfern-shown-reminders", text);
    expect(d.loadShown().size).toBe(0);
  });
});

describe("desktop delivery", () => {
  beforeEach(() => setMode(flags, "desktop"));
  const list = [reminder(TODAY, "a"), reminder(TODAY, "b"), reminder(TOMORROW, "c")];
  const notified = () => shell.callsOf("notification|notify").map((a) => a.title);

  it("waits for the reminder hour, then shows today's reminders once each", async () => {
    vi.setSystemTime(at(7, 59));
    await d.deliverReminders(list, 8);
    expect(notified()).toEqual([]);

    vi.setSystemTime(at(8, 0));
    await d.deliverReminders(list, 8);
    expect(shell.callsOf("notification|notify")).toEqual([
      { title: "T a", body: "B a" },
      { title: "T b", body: "B b" },
    ]);
    expect(shownKeys()).toEqual(["a", "b"]);

    vi.setSystemTime(at(8, 10));
    await d.deliverReminders([...list, reminder(TODAY, "vet:new")], 8);
    expect(notified()).toEqual(["T a", "T b", "T vet:new"]);
  });

  it.each([
    { name: "without the permission", granted: () => false },
    { name: "when the permission query fails", granted: () => Promise.reject("no service") },
  ])("shows nothing $name", async ({ granted }) => {
    shell.answers["notification|is_permission_granted"] = granted;
    vi.setSystemTime(at(9));
    await d.deliverReminders(list, 8);
    expect(notified()).toEqual([]);
  });

  it("does nothing outside the shell", async () => {
    setMode(flags, "browser");
    vi.setSystemTime(at(9));
    await d.deliverReminders(list, 8);
    await d.cancelScheduled();
    expect(shell.calls).toEqual([]);
  });

  it("runs overlapping deliveries one after another, showing each reminder once", async () => {
    vi.setSystemTime(at(9));
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    shell.answers["notification|notify"] = () => gate;
    const first = d.deliverReminders(list, 8);
    const second = d.deliverReminders(list, 8);
    await Promise.resolve();
    release();
    await Promise.all([first, second]);
    expect(notified()).toEqual(["T a", "T b"]);
  });

  it("records each reminder as soon as it is shown, so a failure halfway repeats nothing", async () => {
    vi.setSystemTime(at(9));
    shell.answers["notification|notify"] = (args) => (args.title === "T b" ? Promise.reject("toast failed") : null);
    await expect(d.deliverReminders(list, 8)).rejects.toBe("toast failed");
    expect(shownKeys()).toEqual(["a"]);
    shell.answers["notification|notify"] = () => null;
    await d.deliverReminders(list, 8);
    expect(notified()).toEqual(["T a", "T b", "T b"]);
  });
});

describe("phone delivery", () => {
  beforeEach(() => setMode(flags, "phone"));
  const scheduled = () =>
    shell.callsOf("plugin:notification|schedule").map((a) => {
      const n = a.notification as { id: number; title: string; schedule: { at: { date: string } } };
      return [n.title, new Date(n.schedule.at.date).getTime()];
    });

  it("schedules tomorrow's at the hour and today's missed ones a minute from now, once", async () => {
    vi.setSystemTime(at(9));
    await d.deliverReminders([reminder(TODAY, "a"), reminder(TOMORROW, "c")], 8);
    expect(scheduled()).toEqual([
      ["T a", at(9, 1).getTime()],
      ["T c", at(8, 0, 6).getTime()],
    ]);
    expect(shell.callsOf("plugin:notification|schedule")[0]).toEqual({
      notification: {
        id: d.notificationId("a"),
        channelId: "reminders",
        title: "T a",
        body: "B a",
        largeBody: "B a",
        autoCancel: true,
        schedule: { at: { date: at(9, 1).toISOString(), repeating: false, allowWhileIdle: true } },
      },
    });
    expect(shownKeys()).toEqual(["a"]);
    expect(JSON.parse(localStorage.getItem("mossfern-scheduled-ids")!)).toEqual([d.notificationId("a"), d.notificationId("c")]);

    vi.setSystemTime(at(10));
    await d.deliverReminders([reminder(TODAY, "a"), reminder(TOMORROW, "c")], 8);
    expect(shell.callsOf("plugin:notification|cancel").at(-1)).toEqual({ notifications: [d.notificationId("a"), d.notificationId("c")] });
    expect(scheduled().slice(2)).toEqual([["T c", at(8, 0, 6).getTime()]]);
    expect(shell.callsOf("plugin:notification|create_channel")).toEqual([
      { id: "reminders", name: "Nhắc lịch chăm sóc", description: "Cho ăn, thú y, lột da, lịch riêng", importance: 4 },
    ]);
  });

  it("does not raise again a reminder of today that was scheduled ahead and has fired", async () => {
    vi.setSystemTime(at(7));
    await d.deliverReminders([reminder(TODAY, "a")], 8);
    expect(scheduled()).toEqual([["T a", at(8).getTime()]]);
    vi.setSystemTime(at(9));
    await d.deliverReminders([reminder(TODAY, "a")], 8);
    expect(scheduled()).toHaveLength(1);
  });

  it("schedules at most 200 per delivery, in list order", async () => {
    vi.setSystemTime(at(7));
    const many = Array.from({ length: 250 }, (_, i) => reminder(TOMORROW, `k${String(i).padStart(3, "0")}`));
    await d.deliverReminders(many, 8);
    const titles = scheduled().map(([t]) => t);
    expect([titles.length, titles[0], titles[199]]).toEqual([200, "T k000", "T k199"]);
  });

  it.each(["not json", "{}", '[1,"x"]', "[null]"])("goes on past a stored id list of %j", async (text) => {
    vi.setSystemTime(at(7));
    localStorage.setItem("mossfern-scheduled-ids", text);
    await d.deliverReminders([reminder(TOMORROW, "c")], 8);
    expect(shell.callsOf("plugin:notification|cancel")).toEqual([]);
    expect(JSON.parse(localStorage.getItem("mossfern-scheduled-ids")!)).toEqual([d.notificationId("c")]);

    localStorage.setItem("mossfern-scheduled-ids", text);
    await d.cancelScheduled();
    expect(localStorage.getItem("mossfern-scheduled-ids")).toBeNull();
  });

  it("skips a reminder whose day names no date", async () => {
    vi.setSystemTime(at(7));
    await d.deliverReminders([reminder("2024-03-1x", "bad"), reminder(TOMORROW, "c")], 8);
    expect(scheduled()).toEqual([["T c", at(8, 0, 6).getTime()]]);
  });

  it("ignores failing channel creation and cancellation", async () => {
    vi.setSystemTime(at(7));
    shell.answers["plugin:notification|create_channel"] = () => Promise.reject("no channel");
    shell.answers["plugin:notification|cancel"] = () => Promise.reject("no cancel");
    localStorage.setItem("mossfern-scheduled-ids", "[5]");
    await d.deliverReminders([reminder(TOMORROW, "c")], 8);
    expect(scheduled()).toHaveLength(1);
  });

  it("cancels what the last delivery scheduled", async () => {
    localStorage.setItem("mossfern-scheduled-ids", "[5,6]");
    await d.cancelScheduled();
    expect(shell.callsOf("plugin:notification|cancel")).toEqual([{ notifications: [5, 6] }]);
    expect(localStorage.getItem("mossfern-scheduled-ids")).toBeNull();
  });

  it("leaves earlier notifications in place without the permission", async () => {
    shell.answers["plugin:notification|is_permission_granted"] = () => false;
    localStorage.setItem("mossfern-scheduled-ids", "[5]");
    await d.deliverReminders([reminder(TOMORROW, "c")], 8);
    expect(shell.names()).toEqual(["plugin:notification|is_permission_granted"]);
  });
});

describe("a day that turns during a delivery", () => {
  // The clock has just passed midnight by the time anything after the first reading asks for the day.
  afterEach(() => {
    vi.doUnmock("../data/days");
  });

  it.each([
    { mode: "desktop" as const, hour: 22, call: "notification|notify" },
    { mode: "phone" as const, hour: 8, call: "plugin:notification|schedule" },
  ])("$mode: the day belongs to the moment of the delivery", async ({ mode, hour, call }) => {
    setMode(flags, mode);
    vi.doMock("../data/days", async (original) => ({ ...(await original<object>()), currentDay: () => TOMORROW }));
    vi.resetModules();
    const late = await import("./delivery");
    vi.setSystemTime(at(23, 59));
    await late.deliverReminders([reminder(TODAY, "a")], hour);
    const titles = shell.callsOf(call).map((a) => (a.title ?? (a.notification as { title: string }).title) as string);
    expect(titles).toEqual(["T a"]);
  });
});

describe("permission, settings and the waiting switch", () => {
  it.each([
    { mode: "browser" as const, granted: false, answer: "granted", result: false, asked: [] },
    { mode: "desktop" as const, granted: true, answer: "denied", result: true, asked: ["notification|is_permission_granted"] },
    { mode: "desktop" as const, granted: false, answer: "granted", result: true, asked: ["notification|is_permission_granted", "notification|request_permission"] },
    { mode: "desktop" as const, granted: false, answer: "default", result: false, asked: ["notification|is_permission_granted", "notification|request_permission"] },
    { mode: "phone" as const, granted: false, answer: "granted", result: true, asked: ["plugin:notification|is_permission_granted", "plugin:notification|request_permission"] },
  ])("$mode, granted $granted, answer $answer", async ({ mode, granted, answer, result, asked }) => {
    setMode(flags, mode);
    shell.answers["notification|is_permission_granted"] = () => granted;
    shell.answers["plugin:notification|is_permission_granted"] = () => granted;
    shell.answers["notification|request_permission"] = () => answer;
    shell.answers["plugin:notification|request_permission"] = () => answer;
    expect(await d.requestNotificationPermission()).toBe(result);
    expect(shell.names()).toEqual(asked);
  });

  it.each([
    { mode: "desktop" as const, calls: ["open_notification_settings"] },
    { mode: "phone" as const, calls: ["plugin:mossfern-native|open_notification_settings"] },
    { mode: "browser" as const, calls: [] },
  ])("opens the notification settings in the $mode", async ({ mode, calls }) => {
    setMode(flags, mode);
    await d.openNotificationSettings();
    expect(shell.names()).toEqual(calls);
  });

  it.each([
    { name: "nothing waits", stored: undefined, mode: "desktop" as const, granted: true, result: undefined, left: null },
    { name: "outside the shell", stored: "p1", mode: "browser" as const, granted: true, result: undefined, left: "p1" },
    { name: "still without permission", stored: "p1", mode: "desktop" as const, granted: false, result: undefined, left: "p1" },
    { name: "permission granted", stored: "p1", mode: "desktop" as const, granted: true, result: "p1", left: null },
    { name: "a pet whose id is the empty text", stored: "", mode: "desktop" as const, granted: true, result: "", left: null },
  ])("hands over the waiting pet: $name", async ({ stored, mode, granted, result, left }) => {
    setMode(flags, mode);
    shell.answers["notification|is_permission_granted"] = () => granted;
    d.setPendingRemind(stored);
    expect(await d.takePendingRemind()).toBe(result);
    expect(localStorage.getItem("mossfern-pending-remind")).toBe(left);
  });

  it("keeps one waiting pet at a time", () => {
    d.setPendingRemind("p1");
    d.setPendingRemind("p2");
    expect(localStorage.getItem("mossfern-pending-remind")).toBe("p2");
    d.setPendingRemind();
    expect(localStorage.getItem("mossfern-pending-remind")).toBeNull();
  });
});
