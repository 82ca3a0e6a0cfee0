#pragma once
// File operations that log each call (with the file name) and can be told to fail some.
#include <set>
#include <string>
#include <vector>

#include "file_ops.hpp"

namespace mossfern::testing {

class RecordingFileOps : public FileOps {
 public:
  // Entries look like "write mossfern.json.tmp", "rename mossfern.json.tmp mossfern.json",
  // "sync com.nimbrel.mossfern", "copy mossfern.json mossfern.corrupt-1.json", "remove x".
  std::vector<std::string> calls;
  // Operations named here ("rename", "copy", "write", "sync", "remove") fail with EIO.
  std::set<std::string> failing;

  Status write_durably(const std::filesystem::path& path, std::string_view bytes) override {
    if (log("write " + name(path))) return failure();
    return FileOps::write_durably(path, bytes);
  }
  Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (log("rename " + name(from) + " " + name(to))) return failure();
    return FileOps::rename(from, to);
  }
  Status sync_dir(const std::filesystem::path& dir) override {
    if (log("sync " + name(dir))) return failure();
    return FileOps::sync_dir(dir);
  }
  Status copy_durably(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (log("copy " + name(from) + " " + name(to))) return failure();
    return FileOps::copy_durably(from, to);
  }
  Status remove_file(const std::filesystem::path& path) override {
    if (log("remove " + name(path))) return failure();
    return FileOps::remove_file(path);
  }

  static Status failure() { return Status::fail(system_message(5)); }

 private:
  static std::string name(const std::filesystem::path& path) { return path.filename().string(); }
  bool log(std::string call) {
    const std::string op = call.substr(0, call.find(' '));
    calls.push_back(std::move(call));
    return failing.count(op) > 0;
  }
};

}  // namespace mossfern::testing
