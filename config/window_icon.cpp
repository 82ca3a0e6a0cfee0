/*
 * Turns one of the compiled-in icon images into RGBA pixels with the top row first. Loading picks
 * the image nearest the wanted size, checks its buffer sizes, flips its bottom-up rows, then
 * settles the alpha and swaps blue with red. The mask decides transparency only when the colour
 * pixels carry no alpha at all. If the chosen image is refused the load yields nothing, and no
 * second-best image is tried.
 */
#include "window_icon.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "icon_resource.hpp"

namespace mossfern {
namespace {

constexpr int kDefaultIconSize = 32;

// Mask rows are padded to whole 32-bit words: a width of 32 takes 4 bytes, a width of 33 takes (33
// + 31) / 32 * 4 = 8.
std::size_t mask_row_bytes(int width) { return (static_cast<std::size_t>(width) + 31) / 32 * 4; }

// Colour rows from the top, 4 bytes a pixel.
std::vector<std::uint8_t> read_color_top_down(const IconResourceImage& image) {
  std::size_t row = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    // Rows are stored bottom-up, so at height 32 output row 0 comes from stored row 31. Nothing is
    // bounds-checked here; decode_icon_image has already matched the buffer size to the
    // dimensions.
    const unsigned char* source = image.color_bgra + static_cast<std::size_t>(image.height - 1 - y) * row;
    std::copy(source, source + row, pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
  }
  return pixels;
}

// The 1-bit mask read as 32-bit pixels from the top: black (0) where opaque, white where not.
std::vector<std::uint8_t> read_mask_top_down(const IconResourceImage& image) {
  std::size_t row_bytes = mask_row_bytes(image.width);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* source = image.and_mask + static_cast<std::size_t>(image.height - 1 - y) * row_bytes;
    for (int x = 0; x < image.width; ++x) {
      // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
      bool set = (source[x / 8] >> (7 - x % 8)) & 1;
      std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
      // The fourth byte stays zero, as icon_pixels_to_rgba looks only at the first byte of a mask
      // pixel.
      std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(at), 3, set ? 0xFF : 0x00);
    }
  }
  return pixels;
}

}  // namespace

int icon_size_from_metric(int metric) { return metric > 0 ? metric : kDefaultIconSize; }

std::vector<std::uint8_t> icon_pixels_to_rgba(std::vector<std::uint8_t> color_bgra,
                                              std::span<const std::uint8_t> mask_bgra) {
  std::size_t pixels = color_bgra.size() / 4;
  bool no_alpha = true;
  for (std::size_t i = 0; i < pixels && no_alpha; ++i) no_alpha = color_bgra[i * 4 + 3] == 0;
  if (no_alpha) {
    // Where the mask is shorter than the picture, the pixels past its end keep alpha 0.
    std::size_t reach = std::min(pixels, mask_bgra.size() / 4);
    for (std::size_t i = 0; i < reach; ++i) color_bgra[i * 4 + 3] = mask_bgra[i * 4] == 0 ? 0xFF : 0x00;
  }
  for (std::size_t i = 0; i < pixels; ++i) std::swap(color_bgra[i * 4], color_bgra[i * 4 + 2]);
  return color_bgra;
}

const IconResourceImage* choose_icon_image(std::span<const IconResourceImage> images, int width, int height) {
  const IconResourceImage* best = nullptr;
  long best_distance = 0;
  for (const IconResourceImage& image : images) {
    long distance = std::labs(static_cast<long>(image.width) - width) + std::labs(static_cast<long>(image.height) - height);
    // On equal distance the larger area wins: for 32 by 32, both 16 by 16 and 48 by 48 lie 32
    // away, and 48 is taken. A full tie keeps the earlier image.
    bool better = !best || distance < best_distance ||
                  (distance == best_distance && image.width * image.height > best->width * best->height);
    if (better) {
      best = &image;
      best_distance = distance;
    }
  }
  return best;
}

std::optional<RgbaImage> decode_icon_image(const IconResourceImage& image) {
  if (!image.color_bgra || image.width <= 0 || image.height <= 0) return std::nullopt;
  std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  // The row readers rely on this exact match; a 32 by 32 image needs 4096 colour bytes and 128
  // mask bytes.
  if (image.color_size != pixels * 4) return std::nullopt;
  bool has_mask = image.and_mask && image.mask_size == mask_row_bytes(image.width) * static_cast<std::size_t>(image.height);
  // A mask of the wrong size refuses the image even when its colour pixels have alpha and would
  // not need it.
  if (image.and_mask && !has_mask) return std::nullopt;

  std::vector<std::uint8_t> color = read_color_top_down(image);
  bool no_alpha = true;
  for (std::size_t i = 0; i < pixels && no_alpha; ++i) no_alpha = color[i * 4 + 3] == 0;
  // Without alpha the transparency lives only in the mask; without a mask the icon cannot be read.
  if (no_alpha && !has_mask) return std::nullopt;
  std::vector<std::uint8_t> mask;
  if (no_alpha) mask = read_mask_top_down(image);

  RgbaImage result;
  result.width = static_cast<std::uint32_t>(image.width);
  result.height = static_cast<std::uint32_t>(image.height);
  // The mask is empty here when the colour has alpha, and the conversion then never reads it.
  result.rgba = icon_pixels_to_rgba(std::move(color), mask);
  return result;
}

std::optional<RgbaImage> load_window_icon(int width_metric, int height_metric) {
  const IconResourceImage* image =
      choose_icon_image(icon_resource_images(), icon_size_from_metric(width_metric), icon_size_from_metric(height_metric));
  if (!image) return std::nullopt;
  return decode_icon_image(*image);
}

std::optional<RgbaImage> load_default_window_icon() { return load_window_icon(0, 0); }

}  // namespace mossfern
