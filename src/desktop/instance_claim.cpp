#include "instance_claim.hpp"

#include <chrono>
#include <thread>

namespace mossfern {
namespace {

// The data folder is served by a copy that may use another instance folder: hand over to the one
// it recorded, waiting as long as for a copy still setting up its socket.
InstanceRole hand_over_to_data_holder(const std::filesystem::path& data_folder, const std::string& working_folder,
                                      const std::vector<std::string>& args, const HandOverLimits& limits) {
  HandOverLimits once = limits;
  once.connect_attempts = 1;
  for (int attempt = 0; attempt < limits.connect_attempts; ++attempt) {
    if (auto folder = DataFolderLock::recorded_instance_folder(data_folder)) {
      SingleInstance holder(*folder, nullptr, once);
      switch (holder.hand_over_once(working_folder, args)) {
        case HandOverReach::handed_over: return InstanceRole::handed_over;
        case HandOverReach::not_answered: return InstanceRole::not_answered;
        case HandOverReach::unreachable: break;
      }
    }
    if (attempt + 1 < limits.connect_attempts) {
      std::this_thread::sleep_for(std::chrono::milliseconds(limits.connect_spacing_ms));
    }
  }
  return InstanceRole::not_answered;
}

}  // namespace

Outcome<InstanceClaim> claim_instance(const std::filesystem::path& instance_folder,
                                      const std::optional<std::filesystem::path>& data_folder,
                                      HandOverCallback on_hand_over, const std::string& working_folder,
                                      const std::vector<std::string>& args, HandOverLimits limits) {
  using Result = Outcome<InstanceClaim>;
  InstanceClaim claim;
  if (data_folder) {
    auto lock = DataFolderLock::try_take(*data_folder);
    if (lock && !lock->taken()) {
      claim.role = hand_over_to_data_holder(*data_folder, working_folder, args, limits);
      return Result::ok(std::move(claim));
    }
    if (lock) claim.data_lock.emplace(std::move(lock).value());
  }
  claim.guard = std::make_unique<SingleInstance>(instance_folder, std::move(on_hand_over), limits);
  auto role = claim.guard->acquire(working_folder, args);
  if (!role) return Result::fail(role.error());
  claim.role = *role;
  if (claim.role != InstanceRole::primary) return Result::ok(InstanceClaim{claim.role, nullptr, std::nullopt});
  // Without the record a start from another instance folder still ends, only without handing over.
  if (claim.data_lock) (void)claim.data_lock->record_instance_folder(instance_folder);
  return Result::ok(std::move(claim));
}

}  // namespace mossfern
