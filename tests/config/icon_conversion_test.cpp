/*
 * Checks the path from stored icon bitmaps to RGBA pixels. The first tests give raw bytes to the
 * channel and alpha conversion. The next ones go through decode_icon_image, which adds the
 * bottom-up row order, the packed mask bits and the length checks, and then cover the choice among
 * several sizes. The last ones decode the program's own icon resource.
 */
#include <gtest/gtest.h>

#include <vector>

#include "icon_resource.hpp"
#include "window_icon.hpp"

namespace mossfern {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each pixel takes four bytes: colour and mask in blue, green, red, alpha order, the result in
// red, green, blue, alpha order.
struct ConversionCase {
  const char* name;
  Bytes color_bgra;
  Bytes mask_bgra;
  Bytes expected_rgba;
};

TEST(IconConversion, SwapsChannelsAndTakesAlphaFromTheMaskOnlyWhenNoPixelHasAlpha) {
  // Alpha is judged for the whole bitmap, not for each pixel: in the second row the 1 in the last
  // pixel keeps the 0 in the first. The third row shows that a mask pixel's first byte decides
  // alone: 0, 9, 9, 9 gives alpha 255 and 1, 0, 0, 0 gives alpha 0.
  const ConversionCase cases[] = {
      {"own alpha kept, mask ignored",
       {1, 2, 3, 200, 4, 5, 6, 0},
       {0, 0, 0, 0, 255, 255, 255, 0},
       {3, 2, 1, 200, 6, 5, 4, 0}},
      {"one non-zero alpha keeps the zero alphas too",
       {10, 20, 30, 0, 40, 50, 60, 1},
       {0, 0, 0, 0, 0, 0, 0, 0},
       {30, 20, 10, 0, 60, 50, 40, 1}},
      {"all alpha zero: opaque where the mask is black, transparent elsewhere",
       {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0},
       {0, 9, 9, 9, 255, 255, 255, 0, 1, 0, 0, 0},
       {30, 20, 10, 255, 60, 50, 40, 0, 90, 80, 70, 0}},
      {"mask shorter than the colour bitmap: pixels beyond it keep alpha zero",
       {10, 20, 30, 0, 40, 50, 60, 0},
       {0, 0, 0, 0},
       {30, 20, 10, 255, 60, 50, 40, 0}},
      {"no mask at all", {1, 2, 3, 0}, {}, {3, 2, 1, 0}},
      {"empty bitmap", {}, {0, 0, 0, 0}, {}},
  };
  for (const ConversionCase& c : cases) {
    EXPECT_EQ(icon_pixels_to_rgba(c.color_bgra, c.mask_bgra), c.expected_rgba) << c.name;
  }
}

TEST(IconConversion, SizeMetricOfZeroOrLessMeans32) {
  // The limit lies between 0 and 1: a metric of 1 is kept as it is.
  const std::pair<int, int> cases[] = {{0, 32}, {-5, 32}, {1, 1}, {48, 48}};
  for (auto [metric, size] : cases) EXPECT_EQ(icon_size_from_metric(metric), size) << metric;
}

// 2 by 2 pixels; colour rows and mask rows are stored from the bottom.
constexpr unsigned char kNoAlphaColor[] = {
    // bottom row: blue, green
    255, 0, 0, 0, 0, 255, 0, 0,
    // top row: red, white
    0, 0, 255, 0, 255, 255, 255, 0};
// Mask bits, 1 = transparent; each row padded to 4 bytes. Bottom row: left transparent.
// Top row: right transparent.
constexpr unsigned char kMask[] = {0x80, 0, 0, 0, 0x40, 0, 0, 0};

TEST(IconResource, ReadsRowsFromTheTopAndAppliesTheMask) {
  IconResourceImage image{2, 2, kNoAlphaColor, sizeof kNoAlphaColor, kMask, sizeof kMask};
  auto decoded = decode_icon_image(image);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 2u);
  EXPECT_EQ(decoded->height, 2u);
  // The bottom mask row, 0x80, has its first bit set, so the left pixel, blue, gets alpha 0. The
  // top row, 0x40, has its second bit set, so the right pixel, white, does. The top row is stored
  // last but comes out first.
  const Bytes expected = {
      255, 0, 0, 255, 255, 255, 255, 0,  // top: red opaque, white transparent
      0, 0, 255, 0, 0, 255, 0, 255,      // bottom: blue transparent, green opaque
  };
  EXPECT_EQ(decoded->rgba, expected);
}

TEST(IconResource, AnImageWithItsOwnAlphaNeedsNoMask) {
  constexpr unsigned char color[] = {1, 2, 3, 0, 4, 5, 6, 128};  // 2 by 1, rows from the bottom
  // The null mask is accepted because one pixel has alpha 128, so the bitmap's own alpha counts.
  auto decoded = decode_icon_image(IconResourceImage{2, 1, color, sizeof color, nullptr, 0});
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->rgba, (Bytes{3, 2, 1, 0, 6, 5, 4, 128}));
}

TEST(IconResource, MonochromeOrMalformedImagesGiveNoIcon) {
  // Each row breaks one thing in the image decoded above. Colour needs 2 * 2 * 4 = 16 bytes, so 15
  // fail; the mask needs two rows of 4 bytes, so 4 fail.
  const IconResourceImage cases[] = {
      {2, 2, nullptr, 0, kMask, sizeof kMask},                          // no colour bitmap
      {2, 2, kNoAlphaColor, sizeof kNoAlphaColor - 1, kMask, sizeof kMask},  // short colour data
      {2, 2, kNoAlphaColor, sizeof kNoAlphaColor, kMask, sizeof kMask - 4},  // short mask
      {0, 2, kNoAlphaColor, sizeof kNoAlphaColor, kMask, sizeof kMask},
      {2, 2, kNoAlphaColor, sizeof kNoAlphaColor, nullptr, 0},  // no alpha and no mask to take it from
  };
  for (const IconResourceImage& image : cases) EXPECT_FALSE(decode_icon_image(image));
}

TEST(IconResource, ChoosesTheNearestSizeAndPrefersTheLargerOnATie) {
  const IconResourceImage images[] = {{16, 16}, {32, 32}, {48, 48}};
  // 40 is 8 away from both 32 and 48, and 24 is 8 away from both 16 and 32, so the larger wins.
  // Beyond the ends the nearest end is taken: 1 gives 16 and 500 gives 48.
  const std::pair<int, int> cases[] = {{32, 32}, {1, 16}, {40, 48}, {24, 32}, {500, 48}};
  for (auto [wanted, chosen] : cases) {
    const IconResourceImage* image = choose_icon_image(images, wanted, wanted);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, chosen) << wanted;
  }
  EXPECT_EQ(choose_icon_image({}, 32, 32), nullptr);
}

TEST(DefaultWindowIcon, IsThe32PixelImageWithTransparentCornersAndAnOpaqueCentre) {
  auto icon = load_default_window_icon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 32u);
  EXPECT_EQ(icon->height, 32u);
  ASSERT_EQ(icon->rgba.size(), 32u * 32u * 4u);
  // Alpha is the fourth byte of a pixel: alpha(16, 16) reads byte (16 * 32 + 16) * 4 + 3 = 2115.
  auto alpha = [&](int x, int y) { return icon->rgba[(static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(x)) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(31, 31), 0);
  EXPECT_EQ(alpha(16, 16), 255);
  // The ground is green: in RGBA order the second byte dominates at an edge pixel of the ground.
  const std::uint8_t* ground = &icon->rgba[(4 * 32 + 4) * 4];
  EXPECT_GT(ground[1], ground[0]);
  EXPECT_GT(ground[1], ground[2]);
}

TEST(DefaultWindowIcon, ResourceHoldsTheSixIconSizes) {
  std::vector<int> sizes;
  for (const IconResourceImage& image : icon_resource_images()) {
    sizes.push_back(image.width);
    EXPECT_TRUE(decode_icon_image(image)) << image.width;
  }
  // The order of the images is pinned as well as their sizes.
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 256}));
  auto large = load_window_icon(256, 256);
  ASSERT_TRUE(large);
  EXPECT_EQ(large->width, 256u);
}

}  // namespace
}  // namespace mossfern
