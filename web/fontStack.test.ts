// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { foundFamilies, skipAbsentFonts, WITHOUT_SYSTEM_UI, WITHOUT_WINDOWS_FONTS } from "./fontStack";

/**
 * A canvas that measures as an engine would: the first family of the font text that is among
 * `installed` (generics always are) gives the width; `widths` says what each font measures.
 */
function engine(installed: string[], widths: Record<string, number> = {}) {
  const known = new Set(["monospace", "serif", ...installed]);
  const widthOf = (family: string) => widths[family] ?? { monospace: 600, serif: 500 }[family] ?? 400 + family.length;
  let font = "";
  return {
    get font() {
      return font;
    },
    set font(value: string) {
      font = value;
    },
    measureText(): TextMetrics {
      const families = font.replace(/^\S+px /, "").split(",").map((f) => f.trim().replace(/^"|"$/g, ""));
      return { width: widthOf(families.find((f) => known.has(f))!) } as TextMetrics;
    },
  };
}

describe("which named families of the font stack the engine finds", () => {
  it.each([
    ["none of them", [], {}, { windows: false, systemUi: false }],
    ["Segoe UI alone", ["Segoe UI"], {}, { windows: true, systemUi: false }],
    ["Segoe UI Variable Text alone", ["Segoe UI Variable Text"], {}, { windows: true, systemUi: false }],
    ["the system UI font alone", ["system-ui"], {}, { windows: false, systemUi: true }],
    // A font that happens to be the monospaced fallback is still told apart by the serif one.
    ["a system UI font that is the monospaced one", ["system-ui"], { "system-ui": 600 }, { windows: false, systemUi: true }],
  ])("%s", (_, installed, widths, expected) => {
    expect(foundFamilies(engine(installed, widths))).toEqual(expected);
  });

  it("tells nothing when the two fallbacks measure alike", () => {
    expect(foundFamilies(engine([], { serif: 600 }))).toBeUndefined();
  });
});

describe("shortening the root's font stack", () => {
  afterEach(() => vi.restoreAllMocks());

  const rootWith = (context: ReturnType<typeof engine> | null) => {
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(context as unknown as CanvasRenderingContext2D);
    const root = document.createElement("html");
    skipAbsentFonts(root);
    return [...root.classList];
  };

  it("leaves out only what the engine lacks, and nothing while a Windows UI font is there", () => {
    expect(rootWith(engine([]))).toEqual([WITHOUT_WINDOWS_FONTS, WITHOUT_SYSTEM_UI]);
    expect(rootWith(engine(["system-ui"]))).toEqual([WITHOUT_WINDOWS_FONTS]);
    expect(rootWith(engine(["Segoe UI"]))).toEqual([]);
  });

  it("keeps the whole stack when it cannot measure or cannot tell", () => {
    expect(rootWith(null)).toEqual([]);
    expect(rootWith(engine([], { serif: 600 }))).toEqual([]);
  });
});
