// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NotificationPermissionDialog } from "./NotificationPermissionDialog";
import { installFakeShell, setMode, type FakeShell } from "../schedule/testShell";
import { flags } from "../data/testRunMode";

vi.mock("../data/runMode", () => import("../data/testRunMode").then((m) => m.runModeMock));

let shell: FakeShell;
beforeEach(() => {
  localStorage.clear();
  shell = installFakeShell();
  setMode(flags, "desktop");
});
afterEach(() => {
  cleanup();
  shell.remove();
});

function open() {
  const onClose = vi.fn();
  const view = render(<NotificationPermissionDialog petId="p1" petName="Mochi" onClose={onClose} />);
  return { onClose, view };
}

describe("NotificationPermissionDialog", () => {
  it("explains what to do, naming the pet", () => {
    open();
    const dialog = screen.getByRole("alertdialog", { name: "Thông báo đang tắt" });
    expect(dialog.querySelector(".modal-body p")?.textContent).toBe(
      "Để nhận nhắc lịch cho Mochi, hãy bật thông báo cho Mossfern trong cài đặt của máy.",
    );
    expect(dialog.querySelector(".modal-body b")?.textContent).toBe("Mochi");
    expect(dialog.querySelector(".bk-help")?.textContent).toBe("Bật xong quay lại Mossfern, nhắc lịch cho Mochi sẽ tự bật.");
    expect([...dialog.querySelectorAll(".modal-foot button")].map((b) => [b.className, b.textContent])).toEqual([
      ["btn ghost", "Để sau"],
      ["btn primary", "Mở cài đặt"],
    ]);
  });

  it("closes on later or on the backdrop itself, remembering nothing", () => {
    const { onClose, view } = open();
    fireEvent.click(screen.getByText("Để sau"));
    fireEvent.mouseDown(screen.getByRole("alertdialog"));
    fireEvent.mouseDown(view.container.querySelector(".modal-backdrop")!);
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(localStorage.getItem("mossfern-pending-remind")).toBeNull();
    expect(shell.calls).toEqual([]);
  });

  it("leaves the pet waiting, opens the settings and closes once they opened", async () => {
    const { onClose } = open();
    fireEvent.click(screen.getByText("Mở cài đặt"));
    expect(localStorage.getItem("mossfern-pending-remind")).toBe("p1");
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(shell.names()).toEqual(["open_notification_settings"]);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("stays open and says so when the system's settings cannot be opened; the pet still waits", async () => {
    const { onClose } = open();
    shell.answers.open_notification_settings = () => Promise.reject("no settings program");
    fireEvent.click(screen.getByText("Mở cài đặt"));
    const line = await screen.findByRole("alert");
    expect(line.textContent).toBe("Không mở được phần cài đặt thông báo của hệ thống.");
    expect(screen.getByRole("alertdialog").contains(line)).toBe(true);
    expect(onClose).not.toHaveBeenCalled();
    expect(localStorage.getItem("mossfern-pending-remind")).toBe("p1");

    // A second try that works closes the dialog.
    shell.answers.open_notification_settings = () => null;
    fireEvent.click(screen.getByText("Mở cài đặt"));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
  });

  it("closes on Escape", () => {
    const { onClose } = open();
    fireEvent.keyDown(screen.getByRole("alertdialog"), { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
