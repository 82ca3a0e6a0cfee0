import { describe, expect, it } from "vitest";
import { errorText } from "./errorText";

describe("errorText", () => {
  it.each([
    ["an Error", new Error("disk full"), "disk full"],
    ["a text", "bad backup name", "bad backup name"],
    ["an object with a message", { message: "backup is damaged" }, "backup is damaged"],
    ["an object with a non-text message", { message: 5 }, "[object Object]"],
    ["null", null, "null"],
  ])("reads %s", (_, failure, expected) => {
    expect(errorText(failure)).toBe(expected);
  });
});
