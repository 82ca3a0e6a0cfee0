#pragma once
// Deciding at start whether this copy is the one that runs: it must hold both the data folder's
// lock and the instance folder's guard. A copy that finds either held hands over to the copy
// holding it and ends, as a second start does.
//
// Shell, while initialising its services (before any window or tray icon):
//   auto claim = claim_instance(instance_folder, data_folder, callback, working_folder, args);
//   if (!claim) -> fatal "error while running Mossfern" + claim.error()
//   if (claim->role != InstanceRole::primary) -> run the exit clean-up and exit(0)
//   else keep *claim alive until exit and serve claim->guard (see single_instance.hpp).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data_folder_lock.hpp"
#include "single_instance.hpp"

namespace mossfern {

struct InstanceClaim {
  InstanceRole role = InstanceRole::not_answered;
  std::unique_ptr<SingleInstance> guard;    // the primary's, serving hand-overs
  std::optional<DataFolderLock> data_lock;  // the primary's, when the data folder could be locked
};

// `data_folder` none: the data folder is unknown, so only the instance folder decides. A data
// folder whose lock file cannot be opened (not writable) cannot be written by the store either,
// and is passed over in the same way.
Outcome<InstanceClaim> claim_instance(const std::filesystem::path& instance_folder,
                                      const std::optional<std::filesystem::path>& data_folder,
                                      HandOverCallback on_hand_over, const std::string& working_folder,
                                      const std::vector<std::string>& args, HandOverLimits limits = {});

}  // namespace mossfern
