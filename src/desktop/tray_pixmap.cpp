/*
 * Moves each pixel's alpha byte from last place to first, so RGBA 10 20 30 255 becomes 255 10 20
 * 30.
 */
#include "tray_pixmap.hpp"

#include <cstddef>

namespace mossfern {

std::vector<std::uint8_t> argb32_network_order(const IconImage& image) {
  if (image.width <= 0 || image.height <= 0) return {};
  // Widened before multiplying, so large sizes do not overflow int.
  const std::size_t bytes = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
  if (image.rgba.size() < bytes) return {};
  std::vector<std::uint8_t> argb(bytes);
  for (std::size_t at = 0; at < bytes; at += 4) {
    argb[at] = image.rgba[at + 3];
    argb[at + 1] = image.rgba[at];
    argb[at + 2] = image.rgba[at + 1];
    argb[at + 3] = image.rgba[at + 2];
  }
  return argb;
}

}  // namespace mossfern
