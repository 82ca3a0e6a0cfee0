import { describe, expect, it } from "vitest";
import { parseMeasure } from "./parseMeasure";

describe("parseMeasure", () => {
  it.each([
    ["12,5", 12.5],
    ["12.5", 12.5],
    ["1,250.5", 1.25],
    ["1.240", 1.24],
    ["1240", 1240],
    ["  96 cm", 96],
    [",5", 0.5],
    ["7.", 7],
  ])("reads %j as %d", (text, value) => {
    expect(parseMeasure(text)).toBe(value);
  });

  it.each(["0", "0,0", "abc", "", "   ", "-5", "cm 12", "Infinity", "9".repeat(400)])("reads %j as nothing", (text) => {
    expect(parseMeasure(text)).toBeUndefined();
  });
});
