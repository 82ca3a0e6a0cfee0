#pragma once
// The default window icon (also the tray icon): decoded at run time from the icon resource
// compiled into the program.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mossfern {

// Four bytes a pixel, red, green, blue, alpha; rows from the top.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// A system icon-size metric of zero or less means the 32-pixel default.
int icon_size_from_metric(int metric);

// Converts a colour bitmap read as 32-bit blue-green-red-alpha pixels (rows from the top) to
// red-green-blue-alpha. When every alpha byte is zero the icon carries its transparency in the
// mask (read the same way): alpha becomes 255 where the mask pixel's first byte is 0 and 0
// elsewhere, as far as both buffers reach. Any non-zero alpha keeps all alpha bytes as they are.
std::vector<std::uint8_t> icon_pixels_to_rgba(std::vector<std::uint8_t> color_bgra,
                                              std::span<const std::uint8_t> mask_bgra);

// The compiled-in icon at the large-icon size (32 by 32 pixels here, as no system metric
// applies), or nothing when it cannot be read.
std::optional<RgbaImage> load_default_window_icon();
// The same for a given size metric pair; the nearest image of the resource is chosen.
std::optional<RgbaImage> load_window_icon(int width_metric, int height_metric);

}  // namespace mossfern
