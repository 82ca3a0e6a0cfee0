// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CareDocument, CareEvent, Pet } from "../data/document";
import { installFakeShell, setMode, type FakeShell } from "../schedule/testShell";
import { dispatchShellEvent } from "../shell/event";
import { WINDOW_MOVED_EVENT } from "../shell/window";
import { App } from "./App";
import { preloadScreenReading } from "./windowControl";
import { flags } from "../data/testRunMode";

vi.mock("../data/runMode", () => import("../data/testRunMode").then((m) => m.runModeMock));

const T0 = "2026-12-01T00:00:00.000Z";
const ANSWERED = { analyticsConsent: false, analyticsId: "0f1e2d3c-4b5a-4968-8776-655443322110" };
const WORK_AREA = {
  name: "screen",
  position: { x: 0, y: 0 },
  size: { width: 1920, height: 1080 },
  workArea: { position: { x: 0, y: 0 }, size: { width: 1920, height: 1040 } },
  scaleFactor: 1,
};
/** Where a 640 × 440 window goes on WORK_AREA when nothing is remembered. */
const CORNER = { x: 1920 - 640 - 12, y: 1040 - 440 - 12 };

const pet = (id: string, name: string, extra: Partial<Pet> = {}): Pet => ({
  id,
  name,
  species: "snake",
  sex: "unknown",
  createdAt: T0,
  updatedAt: T0,
  ...extra,
});
const meal = (id: string, petId: string, date: string, time = "08:00"): CareEvent => ({
  id,
  petId,
  date,
  type: "fed",
  time,
  updatedAt: T0,
});
const doc = (pets: Pet[], events: CareEvent[] = [], settings: CareDocument["settings"] = ANSWERED): CareDocument => ({
  version: 3,
  pets,
  events,
  tasks: [],
  settings: { ...settings },
});

let shell: FakeShell;
function seed(stored: CareDocument | Promise<CareDocument>) {
  shell.answers.load_data = async () => ({ json: JSON.stringify(await stored), recoveredFrom: null, corruptSavedAs: null });
}
function saved(): CareDocument | undefined {
  const writes = shell.callsOf("save_data");
  return writes.length ? (JSON.parse(writes[writes.length - 1].json as string) as CareDocument) : undefined;
}
function windowCalls() {
  return shell.calls.filter((c) => c.name.startsWith("window|")).map((c) => c.name.slice("window|".length));
}
async function start(stored: CareDocument) {
  seed(stored);
  const view = render(<App />);
  await screen.findByTitle("Thoát");
  return view;
}

beforeEach(() => {
  vi.setSystemTime(new Date("2026-12-17T09:30:00"));
  setMode(flags, "desktop");
  localStorage.clear();
  shell = installFakeShell({
    "window|outer_size": () => ({ width: 640, height: 440 }),
    "window|available_monitors": () => [WORK_AREA],
    "window|current_monitor": () => WORK_AREA,
    "window|is_always_on_top": () => true,
    "event|listen": () => 1,
  });
});
afterEach(() => {
  cleanup();
  shell.remove();
  vi.useRealTimers();
});

describe("starting", () => {
  it("shows nothing until the document is ready, then places the window, shows it and asks whether it is on top", async () => {
    let release!: (d: CareDocument) => void;
    seed(new Promise<CareDocument>((resolve) => (release = resolve)));
    shell.answers["window|is_always_on_top"] = () => false;
    const { container } = render(<App />);
    await vi.waitFor(() => expect(shell.names()).toContain("load_data"));
    expect(container.innerHTML).toBe("");
    // While the document loads the window is only asked about, never moved or shown.
    await vi.waitFor(() => expect(windowCalls()).toEqual(["outer_size", "available_monitors", "current_monitor"]));

    release(doc([pet("a", "Mochi")], [], { ...ANSWERED, windowPos: { x: 40, y: 50 } }));
    await vi.waitFor(() => expect(screen.getByTitle("Ghim luôn nằm trên")).toBeTruthy());
    expect(windowCalls().slice(3)).toEqual(["set_position", "show", "is_always_on_top"]);
    expect(shell.callsOf("window|set_position")).toEqual([{ x: 40, y: 50 }]);
    // The placing move is heard: the window's moves are listened to before it is placed.
    expect(shell.names().indexOf("event|listen")).toBeLessThan(shell.names().indexOf("window|set_position"));
  });

  it("places the window from the screen reading begun with the page, without asking again", async () => {
    preloadScreenReading();
    expect(windowCalls()).toEqual(["outer_size", "available_monitors", "current_monitor"]);
    await start(doc([pet("a", "Mochi")], [], { ...ANSWERED, windowPos: { x: 40, y: 50 } }));
    await vi.waitFor(() => expect(windowCalls()).toContain("is_always_on_top"));
    expect(windowCalls()).toEqual(["outer_size", "available_monitors", "current_monitor", "set_position", "show", "is_always_on_top"]);
  });

  it("stores where the window settles, dropping moves that arrive before the document is ready", async () => {
    let release!: (d: CareDocument) => void;
    seed(new Promise<CareDocument>((resolve) => (release = resolve)));
    render(<App />);
    await vi.waitFor(() => expect(shell.callsOf("event|listen")).toHaveLength(1));
    dispatchShellEvent(WINDOW_MOVED_EVENT, { x: 5, y: 5 });
    await act(() => new Promise((r) => setTimeout(r, 450)));

    release(doc([pet("a", "Mochi")]));
    await screen.findByTitle("Thoát");
    // Placing runs after the first render of the ready widget.
    await vi.waitFor(() => expect(shell.callsOf("window|set_position")).toEqual([CORNER]));
    // The placement's own move is remembered like any other.
    dispatchShellEvent(WINDOW_MOVED_EVENT, CORNER);
    await vi.waitFor(() => expect(saved()?.settings.windowPos).toEqual(CORNER), { timeout: 2000 });
    expect(shell.callsOf("save_data").some((c) => (c.json as string).includes('"x":5'))).toBe(false);
  });

  it("greets a first run with the consent question and the welcome block; Escape leaves the question open", async () => {
    await start(doc([], [], {}));
    expect(screen.getByRole("dialog", { name: "Thống kê ẩn danh" })).toBeTruthy();
    await userEvent.keyboard("{Escape}");
    expect(screen.getByRole("dialog", { name: "Thống kê ẩn danh" })).toBeTruthy();
    expect(screen.queryByRole("tablist")).toBeNull();
    expect(screen.getByText("Thêm thú cưng đầu tiên để bắt đầu ghi lịch ăn, vệ sinh, lột da…")).toBeTruthy();

    await userEvent.click(screen.getByRole("button", { name: "Không" }));
    expect(screen.queryByRole("dialog", { name: "Thống kê ẩn danh" })).toBeNull();
    // The welcome button and the pet list's add button both open the empty form.
    for (const name of ["Thêm thú cưng", /Thêm thú cưng$/]) {
      const buttons = screen.getAllByRole("button", { name });
      await userEvent.click(buttons[buttons.length - 1]);
      expect(screen.getByRole("dialog", { name: "Thêm thú cưng" })).toBeTruthy();
      await userEvent.click(screen.getByRole("button", { name: "Huỷ" }));
    }
  });

  it("shows the first live pet when the remembered one has been deleted", async () => {
    const gone = pet("b", "Bơ", { deleted: true });
    await start(doc([pet("a", "Mochi"), gone], [], { ...ANSWERED, selectedPetId: "b" }));
    await userEvent.click(screen.getByRole("tab", { name: "Hồ sơ" }));
    expect(screen.getByText("Mochi", { selector: ".pn-name" })).toBeTruthy();
    expect(screen.queryByText("Bơ")).toBeNull();
  });
});

describe("reminders", () => {
  it("turns on the reminders of the pet that waited for the notification permission", async () => {
    localStorage.setItem("mossfern-pending-remind", "b");
    await start(doc([pet("a", "Mochi"), pet("b", "Bơ")]));
    await vi.waitFor(() => expect(saved()?.pets.find((p) => p.id === "b")?.remind).toBe(true), { timeout: 2000 });
    expect(saved()?.pets.find((p) => p.id === "a")?.remind).toBeUndefined();
    expect(localStorage.getItem("mossfern-pending-remind")).toBeNull();
  });
});

describe("the profile's care panel", () => {
  it("draws the notification question over the whole card", async () => {
    shell.answers["notification|is_permission_granted"] = () => false;
    const { container } = await start(doc([pet("a", "Mochi")], [], ANSWERED));
    await userEvent.click(screen.getByRole("tab", { name: "Hồ sơ" }));
    await userEvent.click(screen.getByRole("switch", { name: "Bật thông báo cho Mochi" }));
    const question = await screen.findByRole("alertdialog", { name: "Thông báo đang tắt" });
    // Its backdrop is a child of the card itself, not of the panel that asked.
    expect(question.parentElement!.parentElement).toBe(container.querySelector(".widget"));
  });
});

describe("title bar", () => {
  it("drags the window from the bar, the brand and the filler, once per press, never from a button", async () => {
    const { container } = await start(doc([pet("a", "Mochi")]));
    const bar = container.querySelector(".titlebar")!;
    fireEvent.mouseDown(bar, { button: 0 });
    fireEvent.mouseDown(within(bar as HTMLElement).getByText("Mossfern"), { button: 0 });
    fireEvent.mouseDown(bar.querySelector(".brand svg")!, { button: 0 });
    fireEvent.mouseDown(bar.querySelector(".drag-fill")!, { button: 0 });
    fireEvent.mouseDown(bar.querySelector(".drag-fill")!, { button: 2 });
    for (const title of ["Sao lưu & khôi phục", "Đang luôn nằm trên, bấm để bỏ ghim", "Thu nhỏ xuống khay hệ thống", "Thoát"]) {
      fireEvent.mouseDown(screen.getByTitle(title), { button: 0 });
    }
    await vi.waitFor(() => expect(shell.callsOf("window|start_dragging")).toHaveLength(4));
  });

  it("changes the pin only once the window has taken the new state, and keeps it when that fails", async () => {
    const failures: unknown[] = [];
    const onError = (e: ErrorEvent) => {
      e.preventDefault();
      failures.push(e.error);
    };
    window.addEventListener("error", onError);
    let finish!: () => void;
    shell.answers["window|set_always_on_top"] = () => new Promise<void>((resolve) => (finish = resolve));
    await start(doc([pet("a", "Mochi")]));

    await userEvent.click(screen.getByTitle("Đang luôn nằm trên, bấm để bỏ ghim"));
    expect(shell.callsOf("window|set_always_on_top")).toEqual([{ alwaysOnTop: false }]);
    expect(screen.getByTitle("Đang luôn nằm trên, bấm để bỏ ghim").className).toBe("icon-btn active");
    await act(async () => finish());
    expect(screen.getByTitle("Ghim luôn nằm trên").className).toBe("icon-btn");

    shell.answers["window|set_always_on_top"] = () => {
      throw "refused";
    };
    await userEvent.click(screen.getByTitle("Ghim luôn nằm trên"));
    await vi.waitFor(() => expect(failures).toEqual(["refused"]));
    expect(screen.getByTitle("Ghim luôn nằm trên")).toBeTruthy();
    window.removeEventListener("error", onError);
  });

  it("shows why the window stays when the pending save fails before hiding or quitting", async () => {
    await start(doc([pet("a", "Mochi"), pet("b", "Bơ")]));
    shell.answers.save_data = () => {
      throw "disk full";
    };
    await userEvent.click(screen.getByRole("button", { name: /Bơ/ }));
    await userEvent.click(screen.getByTitle("Thu nhỏ xuống khay hệ thống"));
    expect((await screen.findByRole("alert")).textContent).toContain("Chưa lưu được dữ liệu: disk full");
    await userEvent.click(screen.getByTitle("Thoát"));
    await vi.waitFor(() => expect(shell.callsOf("save_data").length).toBeGreaterThanOrEqual(2));
    expect(shell.names()).not.toContain("window|hide");
    expect(shell.names()).not.toContain("quit_app");

    await userEvent.click(within(screen.getByRole("alert")).getByRole("button", { name: "Đóng" }));
    expect(screen.queryByRole("alert")).toBeNull();
    shell.answers.save_data = () => null;
    await userEvent.click(screen.getByTitle("Thu nhỏ xuống khay hệ thống"));
    await vi.waitFor(() => expect(shell.names()).toContain("window|hide"));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("outside the desktop shell hides and quits nothing, and the pin only changes its look", async () => {
    setMode(flags, "browser");
    localStorage.setItem("mossfern-data", JSON.stringify(doc([pet("a", "Mochi")])));
    render(<App />);
    await userEvent.click(await screen.findByTitle("Đang luôn nằm trên, bấm để bỏ ghim"));
    expect(screen.getByTitle("Ghim luôn nằm trên")).toBeTruthy();
    await userEvent.click(screen.getByTitle("Thu nhỏ xuống khay hệ thống"));
    await userEvent.click(screen.getByTitle("Thoát"));
    expect(screen.getByTitle("Thoát")).toBeTruthy();
    expect(shell.names()).toEqual([]);
  });
});

describe("saving", () => {
  const failureLine = () => screen.queryByRole("alert", { name: "" })?.textContent ?? null;

  it("shows a failed save in the notice bar as soon as it fails, until a save goes through", async () => {
    await start(doc([pet("a", "Mochi"), pet("b", "Bơ")]));
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    shell.answers.save_data = () => {
      throw "No space left on device";
    };
    await userEvent.click(screen.getByRole("button", { name: /Bơ/ }));
    await vi.waitFor(() => expect(failureLine()).toBe("Chưa lưu được dữ liệu: No space left on device"));
    // Still failing: the line stays through the next change.
    await userEvent.click(screen.getByRole("button", { name: /Mochi/ }));
    await vi.waitFor(() => expect(shell.callsOf("save_data").length).toBeGreaterThanOrEqual(2));
    expect(failureLine()).toBe("Chưa lưu được dữ liệu: No space left on device");

    shell.answers.save_data = () => null;
    await userEvent.click(screen.getByRole("button", { name: /Bơ/ }));
    await vi.waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
    logged.mockRestore();
  });

  it("reports an imported file merged only once the merge has been saved", async () => {
    await start(doc([pet("a", "Mochi")]));
    shell.answers["dialog|open"] = () => "/home/u/mossfern-sao-luu.json";
    shell.answers["fs|read_text_file"] = () => JSON.stringify(doc([pet("n", "Na")], [], {}));
    shell.answers.list_backups = () => [];
    let full = false;
    let fillAtSnapshot = true;
    shell.answers.snapshot_now = () => void (full = fillAtSnapshot);
    shell.answers.save_data = () => {
      if (full) throw "No space left on device";
      return null;
    };
    await userEvent.click(screen.getByTitle("Sao lưu & khôi phục"));
    const box = within(screen.getByRole("dialog", { name: "Sao lưu và khôi phục" }));
    await userEvent.click(box.getByRole("button", { name: /Nhập file/ }));
    await userEvent.click(await box.findByRole("button", { name: "Gộp vào" }));
    expect((await box.findByRole("alert")).textContent).toBe("No space left on device");
    expect(box.queryByText(/Đã gộp xong/)).toBeNull();
    expect(screen.queryByRole("button", { name: /Na/ })).toBeNull();

    full = false;
    fillAtSnapshot = false;
    await userEvent.click(box.getByRole("button", { name: "Gộp vào" }));
    expect((await box.findByRole("status")).textContent).toMatch(/^Đã gộp xong: thêm 1 thú cưng/);
    expect(JSON.parse(shell.callsOf("save_data").at(-1)?.json as string).pets.map((p: Pet) => p.name)).toEqual(["Mochi", "Na"]);
  });
});

describe("Escape", () => {
  it("closes the backup dialog before the form before the day panel, one per press", async () => {
    await start(doc([pet("a", "Mochi")]));
    await userEvent.click(screen.getByRole("button", { name: /^Ngày 17\b/ }));
    const dayPanel = () => screen.queryByRole("dialog", { name: "Ngày 17/12/2026" });
    expect(dayPanel()).toBeTruthy();
    await userEvent.click(screen.getByTitle("Sao lưu & khôi phục"));
    expect(screen.getByRole("dialog", { name: "Sao lưu và khôi phục" })).toBeTruthy();

    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("dialog", { name: "Sao lưu và khôi phục" })).toBeNull();
    expect(dayPanel()).toBeTruthy();

    await userEvent.click(screen.getByRole("button", { name: /Thêm thú cưng$/ }));
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("dialog", { name: "Thêm thú cưng" })).toBeNull();
    expect(dayPanel()).toBeTruthy();

    await userEvent.keyboard("{Escape}");
    expect(dayPanel()).toBeNull();
  });

  it("keeps the selected day across tabs: the day panel comes back with the calendar", async () => {
    await start(doc([pet("a", "Mochi")]));
    await userEvent.click(screen.getByRole("button", { name: /^Ngày 17\b/ }));
    await userEvent.click(screen.getByRole("tab", { name: "Hồ sơ" }));
    expect(screen.queryByRole("dialog", { name: "Ngày 17/12/2026" })).toBeNull();
    await userEvent.click(screen.getByRole("tab", { name: "Lịch" }));
    expect(screen.getByRole("dialog", { name: "Ngày 17/12/2026" })).toBeTruthy();
  });
});

describe("the day changes while the widget is open", () => {
  it("predicts from the new day once the day ticks over", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true, toFake: ["Date", "setTimeout", "clearTimeout"] });
    vi.setSystemTime(new Date("2026-12-17T23:59:00"));
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    // Fed every 7 days; the next meal is due today, so after midnight it is overdue and predicted for the new day.
    await start(doc([pet("a", "Mochi", { feedIntervalDays: 7 })], [meal("m1", "a", "2026-12-10")]));
    await user.click(screen.getByRole("button", { name: /^Ngày 18\b/ }));
    const panel = () => screen.getByRole("dialog", { name: "Ngày 18/12/2026" });
    expect(within(panel()).queryByText("Cho ăn", { selector: ".expected *" })).toBeNull();

    await act(() => vi.advanceTimersByTimeAsync(2 * 60_000));
    expect(within(panel()).getByText("Cho ăn", { selector: ".expected *" })).toBeTruthy();
  });
});
