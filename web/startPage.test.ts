// @vitest-environment jsdom
import { readFileSync } from "node:fs";
import path from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { removeFakeShell } from "./data/fakeShell";

// The start page as written: its inline script runs while the head is parsed, before any module.
const html = readFileSync(path.join(__dirname, "index.html"), "utf8");
const head = new DOMParser().parseFromString(html, "text/html").head;
const scripts = [...head.querySelectorAll("script")];
const inline = scripts.find((script) => !script.src)!;

const runInline = () => new Function(inline.textContent ?? "")();

afterEach(removeFakeShell);

describe("the start page", () => {
  it("begins the document read before its module script, so reading overlaps fetching the code", () => {
    expect(scripts.indexOf(inline)).toBe(0);
    expect(scripts.slice(1).map((script) => script.type)).toEqual(["module"]);
  });

  it("keeps the one read it began for the page, and a refusal stays for the page to tell", async () => {
    let reads = 0;
    window.mossfernShell = {
      invoke: async () => null,
      loadData: () => {
        reads += 1;
        return Promise.reject("disk unplugged");
      },
    };
    runInline();
    expect(reads).toBe(1);
    await expect(window.mossfernEarlyRead).rejects.toBe("disk unplugged");
  });

  it("begins nothing without the shell's document read", () => {
    runInline();
    window.mossfernShell = { invoke: async () => null };
    runInline();
    expect(window.mossfernEarlyRead).toBeUndefined();
  });
});
