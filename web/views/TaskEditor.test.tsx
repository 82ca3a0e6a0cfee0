// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { TaskInput } from "../data/operations";
import { TaskEditor } from "./TaskEditor";

afterEach(cleanup);

const NEW_TASK: TaskInput = { id: "t1", petId: "p1", name: "", everyDays: 7, startDate: "2024-03-05" };

function open(task: TaskInput = NEW_TASK) {
  const onSave = vi.fn();
  const onCancel = vi.fn();
  render(<TaskEditor task={task} onSave={onSave} onCancel={onCancel} />);
  const user = userEvent.setup();
  const name = screen.getByPlaceholderText("Tên lịch, ví dụ: Thay nước") as HTMLInputElement;
  const every = () => screen.getByRole("spinbutton") as HTMLInputElement;
  const day = () => document.querySelector('input[type="date"]') as HTMLInputElement;
  const save = () => user.click(screen.getByRole("button", { name: "Lưu" }));
  const error = () => document.querySelector(".form-err")?.textContent ?? "";
  return { onSave, onCancel, user, name, every, day, save, error };
}

describe("TaskEditor", () => {
  it("opens on the name with suggestions for a new task", async () => {
    const { name, user, save, onSave } = open();
    expect(document.activeElement).toBe(name);
    expect(name.maxLength).toBe(40);
    const chips = [...document.querySelectorAll(".chips .chip")].map((c) => c.textContent);
    expect(chips).toEqual(["Thay nước", "Vệ sinh lồng", "Bổ sung canxi", "Tẩy giun", "Cắt móng", "Tắm"]);
    await user.click(screen.getByRole("button", { name: "Cắt móng" }));
    expect(name.value).toBe("Cắt móng");
    await save();
    expect(onSave).toHaveBeenCalledWith({ ...NEW_TASK, name: "Cắt móng" });
  });

  it("offers no suggestions when editing a named task, and keeps its other fields", async () => {
    const stored = { id: "t2", petId: "p1", name: "Tắm", startDate: "2024-01-01", updatedAt: "2024-01-01T00:00:00.000Z" };
    const { save, onSave, day } = open(stored);
    expect(document.querySelector(".chips")).toBeNull();
    expect(screen.getByLabelText("Ngày")).toBe(day());
    await save();
    expect(onSave).toHaveBeenCalledWith(stored);
  });

  it.each([
    ["an empty name", "", "7", "2024-03-05", "Đặt tên cho lịch, ví dụ: Thay nước"],
    ["a name of spaces, before a bad interval", "   ", "0", "", "Đặt tên cho lịch, ví dụ: Thay nước"],
    ["0 days", "Tắm", "0", "2024-03-05", "Số ngày lặp lại từ 1 đến 365"],
    ["366 days, before a missing day", "Tắm", "366", "", "Số ngày lặp lại từ 1 đến 365"],
    ["no number", "Tắm", "", "2024-03-05", "Số ngày lặp lại từ 1 đến 365"],
    ["no day", "Tắm", "7", "", "Chọn ngày"],
  ])("refuses %s", async (_, nameText, everyText, dayText, message) => {
    const { user, name, every, day, save, onSave, error } = open();
    if (nameText) await user.type(name, nameText);
    await user.clear(every());
    if (everyText) await user.type(every(), everyText);
    await user.clear(day());
    if (dayText) await user.type(day(), dayText);
    await save();
    expect(error()).toBe(message);
    expect(onSave).not.toHaveBeenCalled();
  });

  it("keeps the error until the next save, then saves the trimmed name cut to 40 characters", async () => {
    const { user, name, save, onSave, error } = open();
    await save();
    await user.type(name, "  Cho ăn thêm vitamin  ");
    expect(error()).toBe("Đặt tên cho lịch, ví dụ: Thay nước");
    await save();
    expect(error()).toBe("");
    expect(onSave).toHaveBeenCalledWith(expect.objectContaining({ name: "Cho ăn thêm vitamin" }));
  });

  it("cuts a longer name without splitting a character", async () => {
    const long = `${"a".repeat(39)}🐍 tail`;
    const { save, onSave } = open({ ...NEW_TASK, name: long });
    await save();
    expect(onSave.mock.calls[0][0].name).toBe(`${"a".repeat(39)}🐍`);
  });

  it("reads the interval from its leading digits", async () => {
    const { user, name, every, save, onSave } = open();
    await user.type(name, "Tắm");
    await user.clear(every());
    await user.type(every(), "7.5");
    await save();
    expect(onSave.mock.calls[0][0].everyDays).toBe(7);
  });

  it("saves a one-off task without an interval and labels its day", async () => {
    const { user, name, save, onSave } = open({ ...NEW_TASK, updatedAt: "2024-01-01T00:00:00.000Z" });
    await user.type(name, "Tẩy giun");
    expect(screen.getByLabelText("Bắt đầu")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Một lần" }));
    expect(screen.getByRole("button", { name: "Một lần" }).className).toBe("on");
    expect(screen.queryByRole("spinbutton")).toBeNull();
    expect(screen.getByLabelText("Ngày")).toBeTruthy();
    await save();
    const saved = onSave.mock.calls[0][0];
    expect(saved).toEqual({ id: "t1", petId: "p1", name: "Tẩy giun", startDate: "2024-03-05", updatedAt: "2024-01-01T00:00:00.000Z" });
    expect("everyDays" in saved).toBe(false);
  });

  it("cancels without saving", async () => {
    const { user, onCancel, onSave } = open();
    await user.click(screen.getByRole("button", { name: "Huỷ" }));
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(onSave).not.toHaveBeenCalled();
  });
});
