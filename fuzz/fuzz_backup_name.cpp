// The name rules never crash and keep their promises: an accepted backup name stays a bare
// file name inside the folder, day texts and labels have their shapes, the snapshot order is
// a strict order, and displayed names are valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "backup_names.hpp"
#include "care_document.hpp"
#include "mossfern/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\n');
  const std::string_view name = input.substr(0, split);
  const std::string_view other = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  if (mossfern::is_safe_backup_name(name)) {
    const std::filesystem::path path(name);
    if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos || !name.ends_with(".json")) std::abort();
    if (path.filename() != path || path.has_parent_path()) std::abort();
  }
  if (auto day = mossfern::daily_backup_day(name)) {
    if (day->size() != 10 || !mossfern::parse_day_number(*day)) std::abort();
  }
  const std::string label = mossfern::filter_snapshot_label(name);
  if (label.size() > 20) std::abort();
  const std::string snapshot = mossfern::snapshot_file_name(name, 1700000000);
  if (!mossfern::is_safe_backup_name(snapshot) || mossfern::snapshot_seconds(snapshot) != std::string_view("1700000000")) std::abort();

  const bool ab = mossfern::snapshot_ranks_before(name, other);
  const bool ba = mossfern::snapshot_ranks_before(other, name);
  if (ab && ba) std::abort();
  if (name != other && !ab && !ba) std::abort();

  const std::string shown = mossfern::lossy_utf8(name);
  (void)mossfern::Json(shown).dump();  // throws on invalid UTF-8
  if (!mossfern::check_care_document("{\"pets\":[],\"events\":[]," + mossfern::Json("name " + shown).dump() + ":1}")) std::abort();
  return 0;
}
