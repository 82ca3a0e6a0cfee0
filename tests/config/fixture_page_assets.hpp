#pragma once
// The table generated from tests/config/fixture_page.
#include "page_assets.hpp"

namespace mossfern::fixture {

PageAssets fixture_page_assets();

}  // namespace mossfern::fixture
