#pragma once
// The page built into the program (the table generated from the built page folder).
#include "page_assets.hpp"

namespace mossfern {

PageAssets built_page_assets();

}  // namespace mossfern
