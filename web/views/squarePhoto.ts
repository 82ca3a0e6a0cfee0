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

/** The file's centred square as a size × size JPEG data URL; fails with "Không đọc được ảnh". */
export async function squarePhoto(file: Blob, size = 256): Promise<string> {
  const url = URL.createObjectURL(file);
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
