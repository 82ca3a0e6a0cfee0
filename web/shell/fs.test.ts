// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, removeFakeShell } from "../data/fakeShell";
import { readTextFile, writeTextFile } from "./fs";

afterEach(removeFakeShell);

describe("shell file service", () => {
  it("writes and reads text at a path", async () => {
    const files = new Map<unknown, unknown>();
    installFakeShell({
      "fs|write_text_file": ({ path, contents }) => void files.set(path, contents),
      "fs|read_text_file": ({ path }) => files.get(path),
    });
    await writeTextFile("/a.json", "{}");
    expect(await readTextFile("/a.json")).toBe("{}");
  });

  it("refuses an answer that is not text", async () => {
    installFakeShell({ "fs|read_text_file": () => 42 });
    await expect(readTextFile("/a.json")).rejects.toThrow("Không đọc được file: /a.json");
  });
});
