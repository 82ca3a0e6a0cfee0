import { describe, expect, test } from "vitest";
import { cleanParams } from "./params";

describe("cleanParams", () => {
  test.each([
    { name: "no parameters", params: undefined, expected: {} },
    { name: "booleans become 1 and 0", params: { today: true, repeat: false }, expected: { today: 1, repeat: 0 } },
    { name: "numbers pass", params: { count: 3, ratio: 0.5 }, expected: { count: 3, ratio: 0.5 } },
    { name: "absent values drop", params: { a: undefined, b: null, c: "x" }, expected: { c: "x" } },
    { name: "long text cut to 100", params: { message: "é".repeat(150) }, expected: { message: "é".repeat(100) } },
  ])("$name", ({ params, expected }) => {
    expect(cleanParams(params)).toEqual(expected);
  });

  test("keeps the caller's order", () => {
    expect(Object.keys(cleanParams({ z: 1, a: "b", m: true }))).toEqual(["z", "a", "m"]);
  });

  test("a parameter named __proto__ stays an own parameter", () => {
    const params = JSON.parse('{"__proto__": "x", "type": "fed"}');
    const cleaned = cleanParams(params);
    expect(Object.getPrototypeOf(cleaned)).toBe(Object.prototype);
    expect(JSON.stringify(cleaned)).toBe('{"__proto__":"x","type":"fed"}');
  });
});
