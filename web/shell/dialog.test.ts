// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, removeFakeShell } from "../data/fakeShell";
import { messageDialog, openDialog, saveDialog } from "./dialog";

afterEach(removeFakeShell);

describe("shell dialogs", () => {
  it("asks with the message, its options, and reads only true as a confirmation", async () => {
    const answers: unknown[] = [true, false, "yes", null];
    const calls = installFakeShell({ "dialog|message": () => answers.shift() });
    const got = [];
    for (let i = 0; i < 4; i++) got.push(await messageDialog("Xoá?", { title: "Mossfern", kind: "warning", buttons: "ok_cancel" }));
    expect(got).toEqual([true, false, false, false]);
    expect(calls[0]).toEqual({
      name: "dialog|message",
      args: { message: "Xoá?", title: "Mossfern", kind: "warning", buttons: "ok_cancel" },
    });
  });

  it("passes open and save answers through, null for a cancel", async () => {
    installFakeShell({ "dialog|open": () => null, "dialog|save": () => "/x.json" });
    expect(await openDialog({ filters: [] })).toBeNull();
    expect(await saveDialog({ filters: [], defaultPath: "x.json" })).toBe("/x.json");
  });

  it("rejects outside the shell", async () => {
    await expect(saveDialog({ filters: [] })).rejects.toBeDefined();
  });
});
