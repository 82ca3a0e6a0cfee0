import { describe, expect, test } from "vitest";
import { listenForErrors, rejectionReport } from "./errorReports";

const withStack = Object.assign(new Error("bad state"), { stack: "Error: bad state\n  at x" });

describe("rejection reasons", () => {
  test.each([
    { name: "an error", reason: withStack, expected: { message: "bad state", stack: "Error: bad state\n  at x" } },
    { name: "a plain text", reason: "save failed", expected: { message: "save failed", stack: undefined } },
    { name: "an object with a message", reason: { message: 42 }, expected: { message: "42", stack: undefined } },
    { name: "a null message", reason: { message: null }, expected: { message: "[object Object]", stack: undefined } },
    { name: "nothing", reason: undefined, expected: { message: "undefined", stack: undefined } },
    { name: "null", reason: null, expected: { message: "null", stack: undefined } },
    { name: "an object refusing String()", reason: Object.create(null), expected: { message: "[object Object]", stack: undefined } },
    {
      name: "a throwing message getter",
      reason: Object.defineProperty({}, "message", { get: () => { throw new Error("nope"); } }),
      expected: { message: "[object Object]", stack: undefined },
    },
  ])("$name", ({ reason, expected }) => {
    expect(rejectionReport(reason)).toEqual(expected);
  });
});

describe("window listeners", () => {
  function fire(type: string, fields: Record<string, unknown>): { message: string; stack?: string }[] {
    const target = new EventTarget();
    const reports: { message: string; stack?: string }[] = [];
    listenForErrors(target, (message, stack) => reports.push({ message, stack }));
    target.dispatchEvent(Object.assign(new Event(type), fields));
    return reports;
  }

  test("an uncaught error reports its message and the error's stack", () => {
    expect(fire("error", { message: "Uncaught TypeError: x", error: withStack })).toEqual([
      { message: "Uncaught TypeError: x", stack: "Error: bad state\n  at x" },
    ]);
    expect(fire("error", { message: "Script error." })).toEqual([{ message: "Script error.", stack: undefined }]);
  });

  test("an unhandled rejection reports its reason", () => {
    expect(fire("unhandledrejection", { reason: "plain text" })).toEqual([{ message: "plain text", stack: undefined }]);
  });

  test("a failing reporter does not throw out of the listener", () => {
    const target = new EventTarget();
    listenForErrors(target, () => {
      throw new Error("reporter broke");
    });
    expect(() => target.dispatchEvent(Object.assign(new Event("unhandledrejection"), { reason: "x" }))).not.toThrow();
  });
});
