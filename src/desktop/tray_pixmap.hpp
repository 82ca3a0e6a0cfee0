#pragma once
// The tray image as StatusNotifierItem hosts read it (IconPixmap): ARGB32 in network byte order,
// that is A, R, G, B bytes per pixel, rows top to bottom, alpha not premultiplied.
#include <cstdint>
#include <vector>

#include "tray_platform.hpp"

namespace mossfern {

// Empty when the image holds fewer bytes than its size says.
std::vector<std::uint8_t> argb32_network_order(const IconImage& image);

}  // namespace mossfern
