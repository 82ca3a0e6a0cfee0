#pragma once
// Monitors and window geometry as the page reads them: physical pixels, i.e. the toolkit's
// logical pixels times the monitor's scale factor.
#include <optional>
#include <string>

#include "mossfern/json.hpp"

namespace mossfern::shell {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct MonitorInfo {
  std::string name;
  Rect geometry;   // logical pixels
  Rect work_area;  // logical pixels
  int scale = 1;
};

// {"x","y"} and {"width","height"} scaled to physical pixels.
Json physical_position(int x, int y, int scale);
Json physical_size(int width, int height, int scale);

// {"name", "position", "size", "workArea": {"position", "size"}, "scaleFactor"}
Json monitor_json(const MonitorInfo& monitor);
Json monitor_json(const std::optional<MonitorInfo>& monitor);  // null for none

// A physical position back to the toolkit's logical pixels (rounded towards minus infinity so
// that positions stay on the monitor they were measured on); none when it does not fit an int,
// since converting such a number would be undefined.
std::optional<int> logical_coordinate(double physical, int scale);

// The name shown for a monitor: its model, with the maker in front when known.
std::string monitor_name(const char* manufacturer, const char* model, int index);

}  // namespace mossfern::shell
