#pragma once
// Switches start at login on once, at the first start, then leaves the choice to the user.
// Shell: nothing to call directly; `setup_desktop` runs this first.
#include "mossfern/app_handle.hpp"

namespace mossfern {

// Marker in the data folder recording that the first switch-on succeeded; only its presence counts.
inline constexpr const char* kAutostartMarkerName = "autostart.init";

// Never fails: every problem leaves the marker unwritten so that the next start tries again.
void autostart_first_run(const AppHandle& app);

}  // namespace mossfern
