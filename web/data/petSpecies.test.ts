import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { describe, expect, test } from "vitest";
import { SPECIES, petPicture, speciesById } from "./petSpecies";

describe("species table", () => {
  test("eleven rows in offer order with their flags and intervals", () => {
    const rows = SPECIES.map(({ id, label, group, sheds, defaultFeedDays }) => [id, label, group, sheds, defaultFeedDays]);
    expect(rows).toEqual([
      ["snake", "Rắn", "Rắn", true, 7],
      ["lizard", "Thằn lằn", "Thằn lằn", true, 2],
      ["turtle", "Rùa", "Rùa", false, 2],
      ["frog", "Ếch", "Ếch", true, 3],
      ["cat", "Mèo", "Mèo", false, 1],
      ["dog", "Chó", "Chó", false, 1],
      ["bird", "Chim", "Chim", false, 1],
      ["rabbit", "Thỏ", "Thỏ", false, 1],
      ["hamster", "Hamster", "Hamster", false, 1],
      ["fish", "Cá", "Cá", false, 1],
      ["other", "Khác", "Khác", true, undefined],
    ]);
    expect("defaultFeedDays" in speciesById("other")).toBe(false);
  });

  test("each species has its own picture file", () => {
    const pictures = SPECIES.map((row) => row.avatar);
    expect(new Set(pictures).size).toBe(SPECIES.length);
    SPECIES.forEach((row) => expect(row.avatar).toMatch(new RegExp(`${row.id}[^/]*\\.webp$`)));
  });

  test.each(SPECIES.map((row) => row.id))("the %s picture is a 160 by 160 WebP", (id) => {
    const bytes = readFileSync(fileURLToPath(new URL(`../assets/animals/${id}.webp`, import.meta.url)));
    expect(webpSize(bytes)).toEqual({ width: 160, height: 160 });
  });
});

describe("speciesById", () => {
  test("a known id gives its row", () => {
    expect(speciesById("snake")).toBe(SPECIES[0]);
    expect(speciesById("fish").label).toBe("Cá");
  });

  // Stored species are free text from the document: names of object members must not resolve.
  test.each(["dragon", "", "Snake", "constructor", "__proto__", "toString", "hasOwnProperty", undefined, null, 7, {}])(
    "%j falls back to other",
    (id) => {
      const row = speciesById(id);
      expect(row.id).toBe("other");
      expect(row.label).toBe("Khác");
      expect(row.sheds).toBe(true);
      expect(row.defaultFeedDays).toBeUndefined();
    },
  );
});

describe("petPicture", () => {
  const photo = "data:image/jpeg;base64,/9j/4AAQ";
  const snake = speciesById("snake").avatar;
  const other = speciesById("other").avatar;
  test.each([
    { name: "own inline photo", pet: { avatar: photo, species: "snake" }, expected: photo },
    { name: "inline png", pet: { avatar: "data:image/png;base64,iVBO", species: "cat" }, expected: "data:image/png;base64,iVBO" },
    { name: "empty photo", pet: { avatar: "", species: "snake" }, expected: snake },
    { name: "no photo", pet: { species: "snake" }, expected: snake },
    { name: "remote address", pet: { avatar: "https://tracker.example/p.jpg", species: "snake" }, expected: snake },
    { name: "plain http", pet: { avatar: "http://192.168.1.1/x.jpg", species: "snake" }, expected: snake },
    { name: "protocol-relative", pet: { avatar: "//tracker.example/p.jpg", species: "snake" }, expected: snake },
    { name: "script address", pet: { avatar: "javascript:alert(1)", species: "snake" }, expected: snake },
    { name: "inline non-image", pet: { avatar: "data:text/html,<b>x</b>", species: "snake" }, expected: snake },
    { name: "prefix not at the start", pet: { avatar: " data:image/png;base64,iVBO", species: "snake" }, expected: snake },
    { name: "not a text", pet: { avatar: { src: photo }, species: "snake" }, expected: snake },
    { name: "unknown species", pet: { avatar: "", species: "dragon" }, expected: other },
  ])("$name", ({ pet, expected }) => {
    expect(petPicture(pet)).toBe(expected);
  });
});

describe("picture script arguments", () => {
  const script = fileURLToPath(new URL("../../scripts/make-animal-pictures", import.meta.url));
  // Refused before any picture is touched: a mistyped option must not rewrite the committed files.
  test.each([["--bogus"], ["--sheet"], ["--sheet", ""], ["--sheet", "a.png", "extra"], ["sheet.png"]])("%j is refused", (...args) => {
    const run = spawnSync("bash", [script, ...args], { encoding: "utf8" });
    expect(run.status).toBe(2);
    expect(run.stdout).toBe("");
    expect(run.stderr).toContain("usage: scripts/make-animal-pictures [--sheet FILE]");
  });
});

/** Canvas size from a WebP file header (lossy, lossless or extended). */
function webpSize(b: Buffer): { width: number; height: number } | null {
  if (b.toString("latin1", 0, 4) !== "RIFF" || b.toString("latin1", 8, 12) !== "WEBP") return null;
  const chunk = b.toString("latin1", 12, 16);
  if (chunk === "VP8 ") return { width: b.readUInt16LE(26) & 0x3fff, height: b.readUInt16LE(28) & 0x3fff };
  if (chunk === "VP8L") {
    const bits = b.readUInt32LE(21);
    return { width: (bits & 0x3fff) + 1, height: ((bits >> 14) & 0x3fff) + 1 };
  }
  if (chunk === "VP8X") return { width: b.readUIntLE(24, 3) + 1, height: b.readUIntLE(27, 3) + 1 };
  return null;
}
