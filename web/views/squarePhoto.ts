// A picked picture as the pet's photo: the centred square, scaled to a small JPEG.

export const PHOTO_UNREADABLE = "Không đọc được ảnh";
const PHOTO_QUALITY = 0.85;

function decode(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error(PHOTO_UNREADABLE));
    image.src = url;
  });
}

const ascii = (text: string) => Array.from(text, (c) => c.charCodeAt(0));

/** Leading bytes of each raster format the picker takes; null stands for any byte. */
const RASTER_SIGNATURES: readonly { type: string; bytes: readonly (number | null)[] }[] = [
  { type: "image/jpeg", bytes: [0xff, 0xd8, 0xff] },
  { type: "image/png", bytes: [0x89, ...ascii("PNG\r\n"), 0x1a, 0x0a] },
  { type: "image/gif", bytes: ascii("GIF8") },
  { type: "image/webp", bytes: [...ascii("RIFF"), null, null, null, null, ...ascii("WEBP")] },
  { type: "image/bmp", bytes: ascii("BM") },
  { type: "image/avif", bytes: [null, null, null, null, ...ascii("ftypavif")] },
];
const SIGNATURE_BYTES = 12;

/**
 * The raster format that a file's first bytes announce, or nothing. The picture is judged by its
 * content, never by its name or stated type: an SVG (text, whatever it is called) is no photo,
 * and drawing one can take the page minutes.
 */
export function rasterTypeOf(head: Uint8Array): string | undefined {
  const matches = (bytes: readonly (number | null)[]) =>
    head.length >= bytes.length && bytes.every((byte, i) => byte === null || head[i] === byte);
  return RASTER_SIGNATURES.find((signature) => matches(signature.bytes))?.type;
}

function leadingBytes(file: Blob): Promise<Uint8Array> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    // An unreadable file announces no format.
    reader.onerror = () => resolve(new Uint8Array());
    reader.readAsArrayBuffer(file.slice(0, SIGNATURE_BYTES));
  });
}

/** The file's centred square as a size × size JPEG data URL; fails with "Không đọc được ảnh". */
export async function squarePhoto(file: Blob, size = 256): Promise<string> {
  const type = rasterTypeOf(await leadingBytes(file));
  if (type === undefined) throw new Error(PHOTO_UNREADABLE);
  // Decoded as the format its bytes announce: a stated type such as image/svg+xml plays no part.
  const url = URL.createObjectURL(new Blob([file], { type }));
  try {
    const image = await decode(url);
    const width = image.naturalWidth;
    const height = image.naturalHeight;
    // A picture without an intrinsic size (an SVG without width and height) has no square to take.
    if (!(width > 0 && height > 0)) throw new Error(PHOTO_UNREADABLE);
    const side = Math.min(width, height);
    const canvas = document.createElement("canvas");
    canvas.width = size;
    canvas.height = size;
    const context = canvas.getContext("2d");
    if (!context) throw new Error(PHOTO_UNREADABLE);
    // JPEG has no transparency: without a ground, transparent pixels would come out black.
    context.fillStyle = "#fff";
    context.fillRect(0, 0, size, size);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "high";
    context.drawImage(image, (width - side) / 2, (height - side) / 2, side, side, 0, 0, size, size);
    const dataUrl = canvas.toDataURL("image/jpeg", PHOTO_QUALITY);
    if (!dataUrl.startsWith("data:image/jpeg")) throw new Error(PHOTO_UNREADABLE);
    return dataUrl;
  } catch {
    throw new Error(PHOTO_UNREADABLE);
  } finally {
    URL.revokeObjectURL(url);
  }
}
