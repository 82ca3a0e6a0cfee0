// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { currentDay } from "../data/days";
import type { CareDocument, CareEvent, CareTask, Pet } from "../data/document";
import { doc, event, events, mar, pet, task } from "../schedule/testFixtures";
import { installFakeShell, setMode, type FakeShell } from "../schedule/testShell";
import { CarePanel } from "./CarePanel";
import { flags } from "../data/testRunMode";

vi.mock("../data/runMode", () => import("../data/testRunMode").then((m) => m.runModeMock));

const STAMP = "2024-01-01T00:00:00.000Z";
const at = (d: number, h = 10, m = 0) => new Date(2024, 2, d, h, m);

let shell: FakeShell;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(at(5));
  localStorage.clear();
  shell = installFakeShell();
  setMode(flags, "desktop");
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  shell.remove();
});

/** The panel over a small document that its callbacks really change, with every call recorded. */
function renderPanel(petFields: Record<string, unknown> = {}, content: { events?: CareEvent[]; tasks?: CareTask[] } = {}) {
  const calls = {
    onUpdatePet: vi.fn(),
    onSaveTask: vi.fn(),
    onDeleteTask: vi.fn(),
    onDoneTask: vi.fn(),
    onLogToday: vi.fn(),
    onBackfill: vi.fn(),
  };
  let serial = 0;
  const logged = (fields: Record<string, unknown>, date = currentDay()) =>
    ({ ...fields, id: `new${++serial}`, petId: "p1", date, updatedAt: STAMP }) as CareEvent;
  function Harness() {
    const [shown, setPet] = useState<Pet>(pet(petFields));
    const [data, setData] = useState<CareDocument>(doc({ pets: [shown], events: content.events ?? [], tasks: content.tasks ?? [] }));
    const append = (...added: CareEvent[]) => setData((d) => ({ ...d, events: [...d.events, ...added] }));
    return (
      <CarePanel
        pet={shown}
        data={data}
        onUpdatePet={(patch) => {
          calls.onUpdatePet(patch);
          setPet((p) => ({ ...p, ...patch }));
        }}
        onSaveTask={(t) => {
          calls.onSaveTask(t);
          setData((d) => ({ ...d, tasks: [...d.tasks.filter((x) => x.id !== t.id), { ...t, updatedAt: STAMP }] }));
        }}
        onDeleteTask={(id) => {
          calls.onDeleteTask(id);
          setData((d) => ({ ...d, tasks: d.tasks.filter((x) => x.id !== id) }));
        }}
        onDoneTask={(t) => {
          calls.onDoneTask(t);
          append(logged({ type: "task", taskId: t.id, text: t.name }));
        }}
        onLogToday={(entry) => {
          calls.onLogToday(entry);
          append(logged(entry));
        }}
        onBackfill={(days) => {
          calls.onBackfill(days);
          append(...days.map((d) => logged({ type: "fed", time: "", qty: 1, auto: true }, d)));
        }}
      />
    );
  }
  const view = render(<Harness />);
  return { calls, view, user: userEvent.setup() };
}

const list = () => screen.getByRole("list");
/** The row of the care list whose bold title is the text. */
function row(title: string): HTMLElement {
  return within(list()).getByText(title, { selector: ".care-main b" }).closest("li")!;
}
const subtitle = (title: string) => row(title).querySelector(".care-main small")!.textContent;
const titles = () => [...list().querySelectorAll(".care-main b")].map((b) => b.textContent);

describe("CarePanel rows", () => {
  it.each([
    [
      "a snake without meals reads its profile interval",
      { feedIntervalDays: 7 },
      [],
      "Mỗi 7 ngày (theo hồ sơ, sẽ tự tính khi ghi đủ 2 bữa) · ghi bữa ăn đầu tiên để bắt đầu",
    ],
    ["a pet without interval or meals", {}, [], "Chưa có chu kỳ: đặt trong hồ sơ hoặc ghi 2 bữa ăn"],
    [
      "meals two days apart teach the interval",
      { feedIntervalDays: 7 },
      events("fed", [mar(1), mar(3), mar(5)]),
      "Mỗi ~2 ngày (tự tính từ 3 bữa gần nhất) · lần tới 7/3/2024 (còn 2 ngày)",
    ],
  ])("feed row: %s", (_, fields, logged, text) => {
    renderPanel(fields, { events: logged });
    expect(subtitle("Cho ăn")).toBe(text);
  });

  it("shows a snake's four items and a turtle's two, each removable and added back from the menu", async () => {
    const snake = renderPanel();
    expect(titles()).toEqual(["Cho ăn", "Khám thú y", "Lột da", "Tăng độ ẩm quanh kỳ lột"]);
    snake.view.unmount();

    const { calls, user } = renderPanel({ species: "turtle" });
    expect(titles()).toEqual(["Cho ăn", "Khám thú y"]);
    const remove = screen.getByRole("button", { name: "Bỏ Cho ăn" });
    expect(remove.title).toBe("Bỏ lịch này (thêm lại được)");
    await user.click(remove);
    await user.click(screen.getByRole("button", { name: "Bỏ Khám thú y" }));
    expect(calls.onUpdatePet.mock.calls).toEqual([[{ careOff: ["feed"] }], [{ careOff: ["feed", "vet"] }]]);
    expect(titles()).toEqual([]);

    await user.click(screen.getByRole("button", { name: "Thêm lịch" }));
    const menu = document.querySelector(".add-menu")!;
    expect([...menu.querySelectorAll("button")].map((b) => [b.className, b.textContent])).toEqual([
      ["chip", " Cho ăn"],
      ["chip", " Khám thú y"],
      ["chip strong", " Lịch riêng…"],
      ["icon-btn small", ""],
    ]);
    await user.click(within(menu as HTMLElement).getByRole("button", { name: "Khám thú y" }));
    expect(calls.onUpdatePet).toHaveBeenLastCalledWith({ careOff: ["feed"] });
    expect(titles()).toEqual(["Khám thú y"]);
    expect(document.querySelector(".add-menu")).toBeNull();

    await user.click(screen.getByRole("button", { name: "Thêm lịch" }));
    await user.click(screen.getByRole("button", { name: "Đóng" }));
    expect(screen.getByRole("button", { name: "Thêm lịch" })).toBeTruthy();
  });

  it("opens the task editor at once when every item is on, and saves the new task", async () => {
    const { calls, user } = renderPanel({ species: "turtle" });
    await user.click(screen.getByRole("button", { name: "Thêm lịch" }));
    const name = screen.getByPlaceholderText("Tên lịch, ví dụ: Thay nước");
    expect(document.activeElement).toBe(name);
    expect(screen.queryByRole("button", { name: "Thêm lịch" })).toBeNull();
    await user.click(screen.getByRole("button", { name: "Tẩy giun" }));
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    const saved = calls.onSaveTask.mock.calls[0][0];
    expect(saved).toEqual({ id: expect.stringMatching(/^[0-9a-f-]{36}$/), petId: "p1", name: "Tẩy giun", everyDays: 7, startDate: mar(5) });
    expect(subtitle("Tẩy giun")).toBe("Mỗi 7 ngày · lần tới hôm nay");
    expect(screen.queryByPlaceholderText("Tên lịch, ví dụ: Thay nước")).toBeNull();
  });

  it("vet row names the earliest coming visit", () => {
    renderPanel({}, { events: [event("vet", mar(1)), event("vet", mar(20)), event("vet", mar(9))] });
    expect(subtitle("Khám thú y")).toBe("Lần tới 9/3/2024 (còn 4 ngày)");
    cleanup();
    renderPanel({}, { events: [event("vet", mar(1))] });
    expect(subtitle("Khám thú y")).toBe("Ghi lịch khám vào ngày hẹn trên lịch, Mossfern sẽ nhắc đúng ngày");
  });

  it("shed row offers the cycle stepper until the cycle is learnt", async () => {
    const { calls, user } = renderPanel();
    expect(subtitle("Lột da")).toBe("Chu kỳ 35 ngày (mặc định, sẽ tự tính khi ghi đủ 2 lần lột) · ghi lần lột gần nhất để dự đoán");
    const stepper = screen.getByRole("group", { name: "Chu kỳ lột da" });
    expect(stepper.textContent).toBe("−35+");
    await user.click(screen.getByRole("button", { name: "Chu kỳ lột da: tăng" }));
    expect(calls.onUpdatePet).toHaveBeenLastCalledWith({ shedCycleDays: 36 });
    expect(stepper.textContent).toBe("−36+");
    cleanup();

    renderPanel({}, { events: events("shed", [mar(1), "2024-01-26"]) });
    expect(subtitle("Lột da")).toBe("Chu kỳ ~35 ngày (tự tính từ 2 lần lột gần nhất) · dự kiến 5/4/2024 (còn 31 ngày)");
    expect(screen.queryByRole("group", { name: "Chu kỳ lột da" })).toBeNull();
  });

  it("humidity row turns chosen days into lead and after days within their bounds", () => {
    const { calls } = renderPanel({}, { events: [event("shed", mar(1))] });
    const humid = row("Tăng độ ẩm quanh kỳ lột");
    expect(subtitle("Tăng độ ẩm quanh kỳ lột")).toBe(
      "Kỳ này: nhắc mỗi ngày từ 26/3 đến 7/4 (dự kiến lột 5/4). Ghi Lột da là dừng nhắc.",
    );
    const from = screen.getByLabelText("Ngày bắt đầu tăng ẩm") as HTMLInputElement;
    const to = screen.getByLabelText("Ngày kết thúc tăng ẩm") as HTMLInputElement;
    expect([from.value, from.max, to.value, to.min]).toEqual(["2024-03-26", "2024-04-05", "2024-04-07", "2024-04-05"]);
    fireEvent.change(from, { target: { value: "2024-02-25" } }); // 40 days before
    fireEvent.change(to, { target: { value: "2024-04-25" } }); // 20 days after
    fireEvent.change(from, { target: { value: "2024-03-31" } });
    expect(calls.onUpdatePet.mock.calls).toEqual([[{ humidityLeadDays: 30 }], [{ humidityAfterDays: 14 }], [{ humidityLeadDays: 5 }]]);
    const tips = [...humid.querySelectorAll(".care-tip")].map((t) => t.textContent);
    expect(tips[0]).toBe("Kỳ sau tự dời theo ngày dự kiến lột: bắt đầu 5 ngày trước, kết thúc 14 ngày sau.");
    expect(tips[1]).toMatch(/^Tăng độ ẩm lồng/);
  });

  it("humidity row without a predicted shedding asks for one and keeps the tip", () => {
    renderPanel({ species: "lizard" });
    expect(subtitle("Tăng độ ẩm quanh kỳ lột")).toBe("Ghi ngày lột gần nhất để Mossfern tính khoảng ngày cần tăng ẩm.");
    expect(screen.queryByLabelText("Ngày bắt đầu tăng ẩm")).toBeNull();
    expect(row("Tăng độ ẩm quanh kỳ lột").querySelector(".care-tip")!.textContent).toMatch(/^Đặt hộp ẩm/);
  });

  it("offers to fill in the missed meals of a long pause", async () => {
    const { calls, user } = renderPanel({ feedIntervalDays: 2, prey: "Chuột" }, { events: events("fed", ["2024-02-20", "2024-02-22", "2024-02-24"]) });
    // A 2-day rhythm, then nothing for 10 days: the meals of 26/2, 28/2, 1/3 and 3/3 are missing.
    await user.click(screen.getByRole("button", { name: "Tự điền 4 bữa còn thiếu từ 26/2 đến 3/3" }));
    expect(calls.onBackfill).toHaveBeenCalledWith(["2024-02-26", "2024-02-28", "2024-03-01", "2024-03-03"]);
    expect(screen.queryByRole("button", { name: /^Tự điền/ })).toBeNull();
  });
});

describe("CarePanel today box", () => {
  it("lists an overdue meal and logs it at the time of the press with the prey and qty 1", async () => {
    const { calls, user } = renderPanel({ species: "turtle", feedIntervalDays: 2, prey: "Dế" }, { events: [event("fed", mar(2))] });
    const box = document.querySelector(".today-box") as HTMLElement;
    expect(within(box).getByText("Hôm nay cần làm").className).toBe("today-title");
    expect(box.querySelector(".today-item .grow")!.textContent).toBe("Cho ăn · Dế");
    vi.setSystemTime(at(5, 10, 7));
    await user.click(within(box).getByRole("button", { name: "Đã cho ăn" }));
    expect(calls.onLogToday).toHaveBeenCalledWith({ type: "fed", time: "10:07", text: "Dế", qty: 1 });
    expect(document.querySelector(".today-box")).toBeNull();
  });

  it("logs a due task with its id and name, and droppings by type alone", async () => {
    const { calls, user } = renderPanel(
      { species: "turtle" },
      { events: events("poop", [mar(1), mar(3)]), tasks: [task({ id: "t9", name: "Thay nước", startDate: mar(4) })] },
    );
    const box = document.querySelector(".today-box") as HTMLElement;
    expect([...box.querySelectorAll(".today-item .grow")].map((el) => el.textContent)).toEqual(["Vệ sinh", "Thay nước"]);
    await user.click(within(box).getByRole("button", { name: "Đã vệ sinh" }));
    await user.click(within(box).getByRole("button", { name: "Đã làm" }));
    expect(calls.onLogToday.mock.calls).toEqual([
      [{ type: "poop", time: "10:00" }],
      [{ type: "task", time: "10:00", taskId: "t9", text: "Thay nước" }],
    ]);
    expect(document.querySelector(".today-box")).toBeNull();
  });

  it("is not shown when nothing is due, and stays whole with events of unknown types", () => {
    renderPanel({ species: "turtle" }, { events: [event("zzz", mar(5)), event("constructor", mar(4)), event("__proto__", mar(3))] });
    expect(document.querySelector(".today-box")).toBeNull();
    expect(titles()).toEqual(["Cho ăn", "Khám thú y"]);
  });
});

describe("CarePanel reminder switch", () => {
  const reminderSwitch = () => screen.getByRole("switch", { name: "Bật thông báo cho Mochi" });
  const hint = () => screen.queryByText("Bật để nhận thông báo cho các lịch bên dưới.");

  it("turns on outside the shell without asking for the permission", async () => {
    setMode(flags, "browser");
    const { calls, user } = renderPanel();
    expect(hint()).not.toBeNull();
    expect(reminderSwitch().closest("label")!.title).toBe("Bật thông báo cho bé này");
    await user.click(reminderSwitch());
    expect(calls.onUpdatePet).toHaveBeenCalledWith({ remind: true });
    expect((reminderSwitch() as HTMLInputElement).checked).toBe(true);
    expect(hint()).toBeNull();
    expect(shell.calls).toEqual([]);
  });

  it("turns on in the shell once the permission is granted, and off without a question", async () => {
    const { calls, user } = renderPanel();
    await user.click(reminderSwitch());
    expect(calls.onUpdatePet).toHaveBeenCalledWith({ remind: true });
    await user.click(reminderSwitch());
    expect(calls.onUpdatePet).toHaveBeenLastCalledWith({ remind: false });
    expect(shell.names()).toEqual(["notification|is_permission_granted"]);
  });

  it("opens the permission dialog when refused, leaves the switch off, and gives focus back on closing", async () => {
    shell.answers["notification|is_permission_granted"] = () => false;
    shell.answers["notification|request_permission"] = () => "denied";
    const { calls, user } = renderPanel();
    await user.click(reminderSwitch());
    const dialog = await screen.findByRole("alertdialog", { name: "Thông báo đang tắt" });
    expect(document.activeElement).toBe(dialog);
    expect(calls.onUpdatePet).not.toHaveBeenCalled();
    expect((reminderSwitch() as HTMLInputElement).checked).toBe(false);
    await user.click(within(dialog).getByRole("button", { name: "Để sau" }));
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(document.activeElement).toBe(reminderSwitch());
  });
});

describe("CarePanel task rows", () => {
  const doneButton = (name: string) => within(row(name)).queryByRole("button", { name: "Xong" });

  it.each([
    ["a one-off task due the day after tomorrow", { startDate: mar(7) }, [], "Một lần · lần tới 7/3/2024 (còn 2 ngày)", false],
    // Starting tomorrow, a completion dated today would not count and the task would stay due.
    ["a one-off task starting tomorrow", { startDate: mar(6) }, [], "Một lần · lần tới ngày mai", false],
    ["a one-off task due today", { startDate: mar(5) }, [], "Một lần · lần tới hôm nay", true],
    ["an overdue one-off task", { startDate: mar(1) }, [], "Một lần · lần tới 1/3/2024 (trễ 4 ngày)", true],
    ["a done one-off task", { startDate: mar(1) }, [mar(2)], "Một lần · đã xong", false],
    ["a repeating task due tomorrow", { startDate: mar(1), everyDays: 3 }, [mar(3)], "Mỗi 3 ngày · lần tới ngày mai", true],
    // Done today already: another completion today would leave it due tomorrow all the same.
    ["a daily task done today", { startDate: mar(1), everyDays: 1 }, [mar(5)], "Mỗi 1 ngày · lần tới ngày mai", false],
  ])("%s", (_, fields, doneDays, text, offered) => {
    renderPanel({}, { tasks: [task(fields)], events: events("task", doneDays, { taskId: "t1" }) });
    expect(subtitle("Thay nước")).toBe(text);
    expect(doneButton("Thay nước") !== null).toBe(offered);
  });

  it("marks done, edits and deletes a task", async () => {
    const { calls, user } = renderPanel({ species: "turtle" }, { tasks: [task({ startDate: mar(5), everyDays: 7 })] });
    const button = doneButton("Thay nước")!;
    expect(button.title).toBe("Đánh dấu đã làm hôm nay");
    await user.click(button);
    expect(calls.onDoneTask).toHaveBeenCalledWith(expect.objectContaining({ id: "t1" }));
    expect(subtitle("Thay nước")).toBe("Mỗi 7 ngày · lần tới 12/3/2024 (còn 7 ngày)");

    await user.click(screen.getByRole("button", { name: "Sửa Thay nước" }));
    const name = screen.getByPlaceholderText("Tên lịch, ví dụ: Thay nước") as HTMLInputElement;
    expect(name.value).toBe("Thay nước");
    expect(screen.queryByRole("button", { name: "Tắm" })).toBeNull();
    await user.clear(name);
    await user.type(name, "Thay nước hồ");
    await user.click(screen.getByRole("button", { name: "Lưu" }));
    expect(calls.onSaveTask).toHaveBeenCalledWith(expect.objectContaining({ id: "t1", name: "Thay nước hồ", everyDays: 7 }));

    await user.click(screen.getByRole("button", { name: "Xoá Thay nước hồ" }));
    expect(calls.onDeleteTask).toHaveBeenCalledWith("t1");
    expect(titles()).toEqual(["Cho ăn", "Khám thú y"]);
  });
});

describe("CarePanel across midnight", () => {
  it("moves due texts, the done button and today's items to the new day", async () => {
    vi.setSystemTime(at(5, 23, 59));
    renderPanel(
      { species: "turtle", feedIntervalDays: 1 },
      { events: [event("fed", mar(5))], tasks: [task({ name: "Tắm", startDate: mar(6) })] },
    );
    expect(subtitle("Cho ăn")).toBe("Mỗi 1 ngày (theo hồ sơ, sẽ tự tính khi ghi đủ 2 bữa) · lần tới ngày mai");
    expect(subtitle("Tắm")).toBe("Một lần · lần tới ngày mai");
    expect(within(row("Tắm")).queryByRole("button", { name: "Xong" })).toBeNull();
    expect(document.querySelector(".today-box")).toBeNull();

    vi.setSystemTime(at(6, 0, 1));
    act(() => {
      window.dispatchEvent(new Event("focus"));
    });
    expect(subtitle("Cho ăn")).toBe("Mỗi 1 ngày (theo hồ sơ, sẽ tự tính khi ghi đủ 2 bữa) · lần tới hôm nay");
    expect(subtitle("Tắm")).toBe("Một lần · lần tới hôm nay");
    expect(within(row("Tắm")).getByRole("button", { name: "Xong" })).toBeTruthy();
    expect([...document.querySelectorAll(".today-item .grow")].map((el) => el.textContent)).toEqual(["Cho ăn", "Tắm"]);
  });
});

describe("CarePanel for another pet", () => {
  it("starts with the editor and menu closed", async () => {
    const user = userEvent.setup();
    const props = {
      data: doc({ pets: [pet(), pet({ id: "p2", name: "Bơ" })] }),
      onUpdatePet: vi.fn(),
      onSaveTask: vi.fn(),
      onDeleteTask: vi.fn(),
      onDoneTask: vi.fn(),
      onLogToday: vi.fn(),
      onBackfill: vi.fn(),
    };
    const { rerender } = render(<CarePanel pet={pet({ species: "turtle" })} {...props} />);
    await user.click(screen.getByRole("button", { name: "Thêm lịch" }));
    expect(screen.getByPlaceholderText("Tên lịch, ví dụ: Thay nước")).toBeTruthy();
    rerender(<CarePanel pet={pet({ id: "p2", name: "Bơ", species: "turtle" })} {...props} />);
    expect(screen.queryByPlaceholderText("Tên lịch, ví dụ: Thay nước")).toBeNull();
    expect(screen.getByRole("switch", { name: "Bật thông báo cho Bơ" })).toBeTruthy();
  });
});
