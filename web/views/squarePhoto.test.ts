// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { squarePhoto } from "./squarePhoto";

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

let revoke: ReturnType<typeof vi.fn>;
beforeEach(() => {
  vi.stubGlobal("Image", FakeImage);
  URL.createObjectURL = vi.fn(() => "blob:picked");
  revoke = vi.fn();
  URL.revokeObjectURL = revoke as unknown as typeof URL.revokeObjectURL;
});
afterEach(() => {
  vi.unstubAllGlobals();
});

describe("squarePhoto", () => {
  it.each([
    ["a file that is no picture", { load: false, width: 0, height: 0 }],
    ["a picture without a size", { load: true, width: 0, height: 0 }],
  ])("refuses %s and releases the file's address", async (_name, result) => {
    outcome = result;
    await expect(squarePhoto(new Blob(["hello"], { type: "text/plain" }))).rejects.toThrow("Không đọc được ảnh");
    expect(revoke).toHaveBeenCalledWith("blob:picked");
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
    await expect(squarePhoto(new Blob(["x"]))).resolves.toBe("data:image/jpeg;base64,AAAA");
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
