// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CareDocument } from "../data/document";
import { doc, event, pet } from "../schedule/testFixtures";
import { installFakeShell, setMode } from "../schedule/testShell";

const flags = vi.hoisted(() => ({ isMobile: true, inShell: false, phoneShell: false, desktopShell: false }));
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

const ANSWERED = { analyticsConsent: false, analyticsId: "0f1e2d3c-4b5a-4968-8776-655443322110" };
const mochi = pet({ id: "p1", name: "Mochi", feedIntervalDays: 7 });
const bo = pet({ id: "p2", name: "Bơ", species: "turtle" });

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 11, 17, 9, 30));
  localStorage.clear();
  // The document's module state (a pending save, saving switched off after a damaged load)
  // lasts for a page's life: each test is a fresh page.
  vi.resetModules();
});
afterEach(async () => {
  cleanup();
  // A save still waiting on its timer would land in the next test's storage: write it now.
  const { flushSave } = await import("../data/persistence");
  await flushSave().catch(() => undefined);
  vi.useRealTimers();
});

function nextPop(): Promise<void> {
  return new Promise((resolve) => window.addEventListener("popstate", () => resolve(), { once: true }));
}

async function freshApp() {
  const { MobileApp } = await import("./MobileApp");
  return <MobileApp />;
}

async function start(stored: CareDocument | string) {
  localStorage.setItem("mossfern-data", typeof stored === "string" ? stored : JSON.stringify(stored));
  const view = render(await freshApp());
  await screen.findByRole("navigation");
  return view;
}

/** Past the save delay: what the page has written by then. */
const saved = () => new Promise((resolve) => setTimeout(resolve, 400));
async function storedLater() {
  await saved();
  return JSON.parse(localStorage.getItem("mossfern-data")!) as CareDocument;
}

const tabBar = () => within(screen.getByRole("navigation"));

describe("MobileApp", () => {
  it("shows nothing until the document is read, then the today screen and the consent question", async () => {
    const view = render(await freshApp());
    expect(view.container.innerHTML).toBe("");
    expect(await screen.findByRole("dialog", { name: "Thống kê ẩn danh" })).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Hôm nay", level: 1 })).toBeTruthy();
    expect(history.state).toEqual({ depth: 0 });
  });

  it("switches tabs without writing history", async () => {
    await start(doc({ pets: [mochi], settings: ANSWERED }));
    const entries = history.length;
    await userEvent.click(tabBar().getByRole("button", { name: "Lịch" }));
    expect(screen.getByRole("heading", { name: "Lịch", level: 1 })).toBeTruthy();
    expect(tabBar().getByRole("button", { name: "Lịch" }).className).toBe("on");
    await userEvent.click(tabBar().getByRole("button", { name: "Cài đặt" }));
    expect(screen.getByRole("combobox", { name: "Giờ nhắc" })).toBeTruthy();
    expect(history.length).toBe(entries);
    expect(history.state).toEqual({ depth: 0 });
  });

  it("says what happened to a damaged document and leaves it stored as it was", async () => {
    await start("{ not json");
    const notice = screen.getByRole("alert");
    expect(notice.textContent).toMatch(/^Không đọc được dữ liệu: /);
    await userEvent.click(within(notice).getByRole("button", { name: "Đóng" }));
    expect(screen.queryByRole("alert")).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Đồng ý" }));
    await saved();
    expect(localStorage.getItem("mossfern-data")).toBe("{ not json");
  });

  it("says at once when a change cannot be stored, until a change is stored again", async () => {
    await start(doc({ pets: [mochi], settings: ANSWERED }));
    vi.spyOn(console, "error").mockImplementation(() => {});
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    });
    await userEvent.click(tabBar().getByRole("button", { name: "Cài đặt" }));
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Giờ nhắc" }), "20");
    await saved();
    expect(screen.getByRole("alert").textContent).toBe("Chưa lưu được dữ liệu: The quota has been exceeded.");
    setItem.mockRestore();
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Giờ nhắc" }), "21");
    expect((await storedLater()).settings.remindHour).toBe(21);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("opens a pet's page from its card, selecting it, and its day sheet above it", async () => {
    await start(doc({ pets: [mochi, bo], events: [event("fed", "2026-12-15", { petId: "p2" })], settings: ANSWERED }));
    await userEvent.click(screen.getByRole("button", { name: /Bơ/ }));
    expect(screen.getByRole("heading", { name: "Bơ", level: 1 })).toBeTruthy();
    expect(history.state).toEqual({ depth: 1 });
    await userEvent.click(screen.getByRole("button", { name: /Ngày 15: Cho ăn/ }));
    expect(screen.getByRole("dialog", { name: "Ngày 15/12/2026" })).toBeTruthy();
    const popped = nextPop();
    history.back();
    await act(() => popped);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("heading", { name: "Bơ", level: 1 })).toBeTruthy();
    expect((await storedLater()).settings.selectedPetId).toBe("p2");
  });

  it("draws the notification question of a pet's page over the whole screen", async () => {
    setMode(flags, "phone");
    const shell = installFakeShell({
      load_data: () => ({ json: JSON.stringify(doc({ pets: [mochi], settings: ANSWERED })), recoveredFrom: null, corruptSavedAs: null }),
      "plugin:notification|is_permission_granted": () => false,
      "plugin:notification|request_permission": () => "denied",
    });
    try {
      const view = render(await freshApp());
      await screen.findByRole("navigation");
      await userEvent.click(screen.getByRole("button", { name: /Mochi/ }));
      await userEvent.click(screen.getByRole("button", { name: "Hồ sơ" }));
      await userEvent.click(screen.getByRole("switch", { name: "Bật thông báo cho Mochi" }));
      const question = await screen.findByRole("alertdialog", { name: "Thông báo đang tắt" });
      // Its backdrop is a child of the screen itself, not of the page that asked.
      expect(question.parentElement!.parentElement).toBe(view.container.querySelector(".m-app"));
    } finally {
      cleanup();
      shell.remove();
      setMode(flags, "phone-browser");
    }
  });

  it("logs from a card on today's sheet without changing the selected pet", async () => {
    await start(doc({ pets: [mochi, bo], settings: { ...ANSWERED, selectedPetId: "p1" } }));
    await userEvent.click(screen.getAllByRole("button", { name: "Ghi" })[1]);
    const sheet = screen.getByRole("dialog", { name: "Ngày 17/12/2026" });
    expect(within(sheet).getByText("Bơ")).toBeTruthy();
    expect(screen.queryByRole("heading", { name: "Bơ", level: 1 })).toBeNull();
    expect((await storedLater()).settings.selectedPetId).toBe("p1");
  });

  it("deleting a pet from its form goes back two entries at once", async () => {
    await start(doc({ pets: [mochi, bo], settings: ANSWERED }));
    await userEvent.click(screen.getByRole("button", { name: /Mochi/ }));
    await userEvent.click(screen.getByRole("button", { name: "Sửa hồ sơ" }));
    expect(history.state).toEqual({ depth: 2 });
    const go = vi.spyOn(history, "go");
    await userEvent.click(screen.getByRole("button", { name: "Xoá" }));
    // Until the history answers, the form of the removed pet shows nothing, not an empty new-pet form.
    let newPetForm = false;
    const watch = new MutationObserver(() => {
      newPetForm ||= document.querySelector('[role="dialog"][aria-label="Thêm thú cưng"]') !== null;
    });
    watch.observe(document.body, { subtree: true, childList: true, attributes: true });
    await userEvent.click(screen.getByRole("button", { name: "Xoá hẳn Mochi?" }));
    expect(go).toHaveBeenCalledWith(-2);
    await waitFor(() => expect(history.state).toEqual({ depth: 0 }));
    await waitFor(() => expect(screen.queryByRole("heading", { name: "Mochi", level: 1 })).toBeNull());
    expect(screen.getByRole("heading", { name: "Hôm nay", level: 1 })).toBeTruthy();
    expect(screen.queryByRole("button", { name: /Mochi/ })).toBeNull();
    watch.disconnect();
    expect(newPetForm).toBe(false);
  });

  it("keeps the pet page's figures on the new day when the page stays open past midnight", async () => {
    await start(doc({ pets: [mochi], events: [event("shed", "2026-12-17", { petId: "p1" })], settings: ANSWERED }));
    await userEvent.click(screen.getByRole("button", { name: /Mochi/ }));
    expect(screen.getByText("0 ngày trước")).toBeTruthy();
    vi.setSystemTime(new Date(2026, 11, 18, 0, 5));
    act(() => void document.dispatchEvent(new Event("visibilitychange")));
    expect(screen.getByText("1 ngày trước")).toBeTruthy();
  });

  it("shows the first live pet on the calendar tab when the selected one was removed", async () => {
    const gone = pet({ id: "p0", name: "Cũ", deleted: true });
    await start(doc({ pets: [gone, mochi, bo], settings: { ...ANSWERED, selectedPetId: "p0" } }));
    await userEvent.click(tabBar().getByRole("button", { name: "Lịch" }));
    expect(screen.getByRole("button", { name: "Mochi", pressed: true })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Cũ" })).toBeNull();
  });
});
