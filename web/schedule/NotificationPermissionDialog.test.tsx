// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NotificationPermissionDialog } from "./NotificationPermissionDialog";
import { installFakeShell, setMode, type FakeShell } from "./testShell";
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

  it("leaves the pet waiting and opens the settings", async () => {
    const { onClose } = open();
    shell.answers.open_notification_settings = () => Promise.reject("cannot open");
    fireEvent.click(screen.getByText("Mở cài đặt"));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem("mossfern-pending-remind")).toBe("p1");
    await Promise.resolve();
    expect(shell.names()).toEqual(["open_notification_settings"]);
  });
});
