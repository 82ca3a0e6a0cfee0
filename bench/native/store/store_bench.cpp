// Prints `name: value` ratios of the store's costs against their floors:
//   save_vs_floor      save_data of a 10 MB document / writing and flushing the same bytes as
//                      often with plain POSIX calls (goal <= 1.5)
//   check_vs_simdjson  check_care_document throughput / simdjson DOM parse throughput (goal >= 0.5)
//   list_vs_read       list_backups over 16 backups of 5 MB / reading those files once (goal <= 2)
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <simdjson.h>
#include <string>
#include <vector>

#include "bench_documents.hpp"
#include "care_document.hpp"
#include "store_commands.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Points the store at a directory chosen by the benchmark, so its files land in the temporary
// folder.
class FixedPaths final : public mossfern::PathService {
 public:
  explicit FixedPaths(fs::path dir) : dir_(std::move(dir)) {}
  mossfern::Outcome<fs::path> app_data_dir() const override { return mossfern::Outcome<fs::path>::ok(dir_); }

 private:
  fs::path dir_;
};

// Best of several runs, in seconds.
double best_of(int runs, const std::function<void()>& work) {
  // Starts above any real duration, so the first run replaces it. The minimum is kept because
  // interference from the rest of the system can only lengthen a run.
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

void plain_write_and_flush(const fs::path& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so each pass continues after the bytes already
    // written.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  // Without the flush the floor would measure little more than a copy into the page cache, and the
  // ratio would look worse than it is.
  if (::fsync(fd) != 0) std::abort();
  ::close(fd);
}

// The contents are overwritten with each chunk and only the byte count is kept. The buffer must
// not be empty, because a zero-length read returns 0 and looks like the end of the file.
std::size_t plain_read(const fs::path& path, std::vector<char>& buffer) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  std::size_t total = 0;
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(n);
  ::close(fd);
  return total;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main() {
  char pattern[] = "/var/tmp/mossfern-bench-XXXXXX";
  // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
  // holds the real path afterwards.
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;
  const fs::path data = root / "com.nimbrel.mossfern";
  FixedPaths paths(data);
  mossfern::AppHandle app;
  // The handle is given only an address, so paths has to stay alive for as long as app is used.
  app.paths = &paths;

  const std::string document = mossfern::bench::care_document_of_size(10u << 20, 1);
  // Makes sure the generated text is accepted, so the timings below cover a full check and not an
  // early refusal.
  if (!mossfern::check_care_document(document)) return 2;

  // Saving: every measured save writes the previous copy, the main file and the daily backup.
  constexpr int kSaves = 5;
  // This untimed save puts a main file in place, so the first timed save starts from the same
  // state as the later ones.
  if (!mossfern::save_data(app, document, "2024-06-30")) return 3;
  const double save = best_of(3, [&] {
    for (int i = 0; i < kSaves; ++i) (void)mossfern::save_data(app, document, "2024-06-30");
  });
  const fs::path floor_dir = root / "floor";
  fs::create_directories(floor_dir);
  const double floor = best_of(3, [&] {
    for (int i = 0; i < kSaves; ++i) {
      // Three files of the full document match the three that one save writes. Both sides repeat
      // this kSaves times, so the count cancels out in the ratio.
      for (const char* name : {"a.json", "b.json", "c.json"}) plain_write_and_flush(floor_dir / name, document);
    }
  });
  std::printf("save_vs_floor: %.3f\n", save / floor);

  // Validation against simdjson's own DOM parse of the same (already padded) text.
  simdjson::padded_string padded(document);
  // Kept outside the loop so that its buffers are reused and allocation does not weigh on every
  // parse.
  simdjson::dom::parser parser;
  constexpr int kChecks = 20;
  std::uint64_t sink = 0;
  const double simd = best_of(5, [&] {
    for (int i = 0; i < kChecks; ++i) {
      auto parsed = parser.parse(padded);
      if (parsed.error()) std::abort();
      // Adding each result to sink, which decides the exit code at the end, keeps the compiler
      // from dropping the measured work.
      sink += parsed.value().is_object();
    }
  });
  const double check = best_of(5, [&] {
    // The result is dereferenced without a test because the same document already passed the check
    // above.
    for (int i = 0; i < kChecks; ++i) sink += mossfern::check_care_document(document)->events;
  });
  // Both sides process the same bytes equally often, so the throughput ratio is the inverse of the
  // time ratio: 0.2 s for simdjson against 0.4 s for the check prints 0.500.
  std::printf("check_vs_simdjson: %.3f\n", simd / check);
  if (std::getenv("STORE_BENCH_DETAIL")) std::printf("# simdjson %.2f GB/s, check %.2f GB/s, save %.1f ms, floor %.1f ms\n", kChecks * document.size() / simd / 1e9, kChecks * document.size() / check / 1e9, save * 1000 / kSaves, floor * 1000 / kSaves);

  // Listing 16 backups of 5 MB: 11 daily backups and 5 snapshots, as retention leaves them.
  const fs::path backups = data / "backups";
  // Clears what the saves left here, since the listing below must find exactly 16 files.
  fs::remove_all(backups);
  fs::create_directories(backups);
  std::vector<fs::path> files;
  for (int i = 0; i < 16; ++i) {
    char name[64];
    // Counts down from day 30 to day 20 for i from 0 to 10.
    if (i < 11) std::snprintf(name, sizeof name, "mossfern-2024-06-%02d.json", 30 - i);
    else std::snprintf(name, sizeof name, "pre-merge-%d.json", 1700000000 + i);
    files.push_back(backups / name);
    // A separate seed per file, 100 to 115, gives each backup its own contents.
    write_file(files.back(), mossfern::bench::care_document_of_size(5u << 20, 100 + i));
  }
  std::vector<char> buffer(1 << 20);
  const double read = best_of(5, [&] {
    for (const auto& file : files) sink += plain_read(file, buffer);
  });
  const double list = best_of(5, [&] {
    auto infos = mossfern::list_backups(app);
    // A listing that fails or misses a file would be timed as too fast, so it ends the benchmark.
    if (!infos || infos->size() != 16) std::abort();
    sink += infos->size();
  });
  std::printf("list_vs_read: %.3f\n", list / read);
  if (std::getenv("STORE_BENCH_DETAIL")) std::printf("# list %.1f ms, read %.1f ms\n", list * 1000, read * 1000);

  fs::remove_all(root);
  return sink == 0 ? 4 : 0;
}
