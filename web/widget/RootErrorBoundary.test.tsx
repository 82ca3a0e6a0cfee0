// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { emptyCareDocument } from "../data/document";
import { scheduleSave } from "../data/persistence";
import { installFakeShell, setMode, type FakeShell } from "../schedule/testShell";
import { ErrorCard } from "./ErrorCard";
import { RootErrorBoundary } from "./RootErrorBoundary";
import { flags } from "../data/testRunMode";

vi.mock("../data/runMode", () => import("../data/testRunMode").then((m) => m.runModeMock));
const reports = vi.hoisted(() => ({ sent: [] as Array<[string, string | undefined]> }));
vi.mock("../stats/stats", () => ({
  sendErrorReport: (message: string, stack?: string) => reports.sent.push([message, stack]),
}));

function Broken(): never {
  throw new TypeError("pets is undefined");
}

let shell: FakeShell;
beforeEach(() => {
  setMode(flags, "desktop");
  shell = installFakeShell();
  reports.sent = [];
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  shell.remove();
});

describe("RootErrorBoundary", () => {
  it("shows the error card with the error's message and reports the error", () => {
    render(
      <RootErrorBoundary>
        <Broken />
      </RootErrorBoundary>,
    );
    const card = screen.getByRole("alert");
    expect(card).toHaveProperty("textContent", expect.stringContaining("Mossfern gặp lỗi và cần mở lại."));
    expect(screen.getByText("pets is undefined")).toBeTruthy();
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["Tải lại", "Thu nhỏ xuống khay hệ thống", "Thoát"]);
    expect(reports.sent).toHaveLength(1);
    expect(reports.sent[0][0]).toBe("pets is undefined");
    expect(reports.sent[0][1]).toContain("TypeError");
    // Nothing is written to the stored data.
    expect(shell.names()).toEqual([]);
  });

  it("renders its children while they work", () => {
    render(
      <RootErrorBoundary>
        <p>Lịch</p>
      </RootErrorBoundary>,
    );
    expect(screen.getByText("Lịch")).toBeTruthy();
    expect(reports.sent).toEqual([]);
  });
});

describe("ErrorCard", () => {
  it("reloads, hides the window or quits after writing the pending save", async () => {
    const onReload = vi.fn();
    render(<ErrorCard error="boom" onReload={onReload} />);
    scheduleSave(emptyCareDocument());
    await userEvent.click(screen.getByRole("button", { name: "Tải lại" }));
    expect(onReload).toHaveBeenCalledTimes(1);
    await userEvent.click(screen.getByRole("button", { name: "Thu nhỏ xuống khay hệ thống" }));
    await userEvent.click(screen.getByRole("button", { name: "Thoát" }));
    await vi.waitFor(() => expect(shell.names()).toContain("quit_app"));
    // The save timer may also fire between the presses on a slow machine; what counts is that a
    // save goes just before the hide and just before the quit.
    const names = shell.names();
    expect(names.filter((name) => name !== "save_data")).toEqual(["window|hide", "quit_app"]);
    expect(names[names.indexOf("window|hide") - 1]).toBe("save_data");
    expect(names[names.indexOf("quit_app") - 1]).toBe("save_data");
  });

  it("says why it could not hide or quit when the pending save fails", async () => {
    shell.answers.save_data = () => {
      throw "disk full";
    };
    render(<ErrorCard error={new Error("boom")} />);
    scheduleSave(emptyCareDocument());
    await userEvent.click(screen.getByRole("button", { name: "Thoát" }));
    expect(await screen.findByText("Chưa lưu được dữ liệu: disk full")).toBeTruthy();
    expect(shell.names()).not.toContain("quit_app");
  });

  it("offers only the reload outside the desktop shell, where there is no window to hide or close", () => {
    setMode(flags, "browser");
    render(<ErrorCard error="boom" />);
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["Tải lại"]);
  });
});
