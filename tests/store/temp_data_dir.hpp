#pragma once
// A fresh data folder per test, handed to the store through a fixed path service.
#include <filesystem>
#include <string>
#include <string_view>

#include "mossfern/app_handle.hpp"

namespace mossfern::testing {

class FixedPathService final : public PathService {
 public:
  explicit FixedPathService(std::filesystem::path dir) : dir_(std::move(dir)) {}
  Outcome<std::filesystem::path> app_data_dir() const override { return Outcome<std::filesystem::path>::ok(dir_); }

 private:
  std::filesystem::path dir_;
};

class TempDataDir {
 public:
  TempDataDir();
  ~TempDataDir();
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  // The scratch root; the data folder lies inside it and does not exist at first.
  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& data() const { return data_; }
  std::filesystem::path backups() const { return data_ / "backups"; }
  const AppHandle& app() const { return app_; }

  void write(const std::filesystem::path& path, std::string_view bytes) const;
  std::string read(const std::filesystem::path& path) const;
  bool exists(const std::filesystem::path& path) const;

 private:
  std::filesystem::path root_;
  std::filesystem::path data_;
  FixedPathService paths_;
  AppHandle app_;
};

// A small valid care document whose text tells it apart from others.
std::string care_doc(std::string_view tag, int pets = 1, int events = 0);

}  // namespace mossfern::testing
