// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { isPermissionGranted, requestPermission, sendNotification } from "./notification";

afterEach(() => {
  delete window.mossfernShell;
});

function shellAnswering(answer: unknown) {
  const invoke = vi.fn(async () => answer);
  window.mossfernShell = { invoke };
  return invoke;
}

describe("desktop notification service", () => {
  it.each([
    [true, true],
    [false, false],
    ["true", false],
    [null, false],
  ])("reads a permission answer of %j as %j", async (answer, granted) => {
    const invoke = shellAnswering(answer);
    expect(await isPermissionGranted()).toBe(granted);
    expect(invoke).toHaveBeenCalledWith("notification|is_permission_granted", {});
  });

  it("requests the permission and shows a notification by the service's operation names", async () => {
    const invoke = shellAnswering("granted");
    expect(await requestPermission()).toBe("granted");
    await sendNotification({ title: "Đến ngày cho Mochi ăn", body: "Thức ăn: chuột" });
    expect(invoke.mock.calls).toEqual([
      ["notification|request_permission", {}],
      ["notification|notify", { title: "Đến ngày cho Mochi ăn", body: "Thức ăn: chuột" }],
    ]);
  });

  it("fails without the shell", async () => {
    await expect(sendNotification({ title: "t", body: "b" })).rejects.toBeDefined();
  });
});
