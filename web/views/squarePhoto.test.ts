// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { rasterTypeOf, squarePhoto } from "./squarePhoto";

// jsdom decodes no pictures: a stand-in image answers as the real decoder would.
let outcome: { load: boolean; width: number; height: number };
class FakeImage {
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  naturalWidth = 0;
  naturalHeight = 0;
  set src(_url: string) {
    queueMicrotask(() => {
      this.naturalWidth = outcome.width;
      this.naturalHeight = outcome.height;
      (outcome.load ? this.onload : this.onerror)?.();
    });
  }
}

const JPEG_HEAD = new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 0x4a, 0x46, 0x49, 0x46]);
const PNG_HEAD = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d]);
const SVG = "<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'><use href='#a'/></svg>";

let revoke: ReturnType<typeof vi.fn>;
let decoded: Blob[];
beforeEach(() => {
  vi.stubGlobal("Image", FakeImage);
  decoded = [];
  URL.createObjectURL = vi.fn((blob: Blob) => {
    decoded.push(blob);
    return "blob:picked";
  });
  revoke = vi.fn();
  URL.revokeObjectURL = revoke as unknown as typeof URL.revokeObjectURL;
});
afterEach(() => {
  vi.unstubAllGlobals();
});

describe("rasterTypeOf", () => {
  const bytes = (text: string) => new Uint8Array(Array.from(text, (c) => c.charCodeAt(0)));
  it.each([
    ["JPEG", JPEG_HEAD, "image/jpeg"],
    ["PNG", PNG_HEAD, "image/png"],
    ["GIF", bytes("GIF89a\x01\x00"), "image/gif"],
    ["WebP", bytes("RIFF\x24\x00\x00\x00WEBPVP8 "), "image/webp"],
    ["BMP", bytes("BM\x36\x00"), "image/bmp"],
    ["AVIF", bytes("\x00\x00\x00\x1cftypavif"), "image/avif"],
    ["SVG", bytes("<svg xmlns="), undefined],
    ["SVG after an XML declaration", bytes("<?xml version"), undefined],
    ["RIFF that is no WebP", bytes("RIFF\x24\x00\x00\x00WAVEfmt "), undefined],
    ["two bytes of a JPEG", JPEG_HEAD.slice(0, 2), undefined],
    ["nothing", new Uint8Array(), undefined],
  ])("%s", (_name, head, type) => {
    expect(rasterTypeOf(head)).toBe(type);
  });
});

describe("squarePhoto", () => {
  it.each([
    ["an SVG file", new Blob([SVG], { type: "image/svg+xml" })],
    ["an SVG named and typed as a PNG", new Blob([SVG], { type: "image/png" })],
    ["a text file", new Blob(["hello"], { type: "text/plain" })],
    ["an empty file", new Blob([])],
  ])("refuses %s before decoding anything", async (_name, file) => {
    outcome = { load: true, width: 9, height: 9 };
    await expect(squarePhoto(file)).rejects.toThrow("Không đọc được ảnh");
    expect(decoded).toEqual([]);
  });

  it.each([
    ["a raster file the decoder cannot read", { load: false, width: 0, height: 0 }],
    ["a picture without a size", { load: true, width: 0, height: 0 }],
  ])("refuses %s and releases the file's address", async (_name, result) => {
    outcome = result;
    await expect(squarePhoto(new Blob([PNG_HEAD], { type: "image/png" }))).rejects.toThrow("Không đọc được ảnh");
    expect(revoke).toHaveBeenCalledWith("blob:picked");
  });

  it("decodes a picture as the format its bytes announce, whatever type the file states", async () => {
    outcome = { load: false, width: 0, height: 0 };
    await expect(squarePhoto(new Blob([PNG_HEAD], { type: "image/svg+xml" }))).rejects.toThrow();
    expect(decoded.map((blob) => [blob.type, blob.size])).toEqual([["image/png", PNG_HEAD.length]]);
  });

  it("draws the centred square on a white ground and encodes a JPEG", async () => {
    outcome = { load: true, width: 400, height: 300 };
    const calls: unknown[][] = [];
    const context = {
      fillRect: (...a: unknown[]) => calls.push(["fillRect", context.fillStyle, ...a]),
      drawImage: (_img: unknown, ...a: unknown[]) => calls.push(["drawImage", ...a]),
      fillStyle: "",
      imageSmoothingEnabled: false,
      imageSmoothingQuality: "low",
    };
    let canvas: HTMLCanvasElement | undefined;
    const create = document.createElement.bind(document);
    vi.spyOn(document, "createElement").mockImplementation((tag: string) => {
      const el = create(tag);
      if (tag === "canvas") {
        canvas = el as HTMLCanvasElement;
        canvas.getContext = (() => context) as unknown as HTMLCanvasElement["getContext"];
        canvas.toDataURL = vi.fn(() => "data:image/jpeg;base64,AAAA");
      }
      return el;
    });
    await expect(squarePhoto(new Blob([JPEG_HEAD]))).resolves.toBe("data:image/jpeg;base64,AAAA");
    expect([canvas?.width, canvas?.height]).toEqual([256, 256]);
    expect(calls).toEqual([
      ["fillRect", "#fff", 0, 0, 256, 256],
      ["drawImage", 50, 0, 300, 300, 0, 0, 256, 256],
    ]);
    expect(context.imageSmoothingQuality).toBe("high");
    expect(canvas?.toDataURL).toHaveBeenCalledWith("image/jpeg", 0.85);
    expect(revoke).toHaveBeenCalledWith("blob:picked");
  });
});
