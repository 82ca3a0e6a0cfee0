/*
 * Converts between the toolkit's logical pixels and the physical pixels in the page's JSON,
 * multiplying on the way out and dividing on the way back, and composes monitor names.
 */
#include "monitor_json.hpp"

#include <cmath>
#include <limits>

namespace mossfern::shell {

namespace {
// A scale of zero or less counts as 1, which keeps sizes from collapsing and the division in
// logical_coordinate from dividing by zero.
int safe_scale(int scale) { return scale < 1 ? 1 : scale; }
}  // namespace

Json physical_position(int x, int y, int scale) {
  const int s = safe_scale(scale);
  return Json{{"x", x * s}, {"y", y * s}};
}

Json physical_size(int width, int height, int scale) {
  const int s = safe_scale(scale);
  return Json{{"width", width * s}, {"height", height * s}};
}

Json monitor_json(const MonitorInfo& monitor) {
  const int s = safe_scale(monitor.scale);
  return Json{{"name", monitor.name},
              {"position", physical_position(monitor.geometry.x, monitor.geometry.y, s)},
              {"size", physical_size(monitor.geometry.width, monitor.geometry.height, s)},
              {"workArea",
               Json{{"position", physical_position(monitor.work_area.x, monitor.work_area.y, s)},
                    {"size", physical_size(monitor.work_area.width, monitor.work_area.height, s)}}},
              {"scaleFactor", static_cast<double>(s)}};
}

Json monitor_json(const std::optional<MonitorInfo>& monitor) {
  return monitor ? monitor_json(*monitor) : Json(nullptr);
}

std::optional<int> logical_coordinate(double physical, int scale) {
  // At scale 2, 5 becomes 2 and -5 becomes -3; a plain cast would give -2.
  const double logical = std::floor(physical / safe_scale(scale));
  // Written as a negated range test so that NaN, for which both comparisons are false, is turned
  // away too.
  if (!(logical >= static_cast<double>(std::numeric_limits<int>::min()) &&
        logical <= static_cast<double>(std::numeric_limits<int>::max()))) {
    return std::nullopt;
  }
  return static_cast<int>(logical);
}

std::string monitor_name(const char* manufacturer, const char* model, int index) {
  std::string name;
  if (manufacturer && *manufacturer) name = manufacturer;
  if (model && *model) name += (name.empty() ? "" : " ") + std::string(model);
  // The index counts from zero, so a nameless first monitor becomes "Monitor 1".
  return name.empty() ? "Monitor " + std::to_string(index + 1) : name;
}

}  // namespace mossfern::shell
