// Serving the page's entry script from the compiled-in table (Brotli decompression included)
// against reading the same uncompressed file from the built page folder on disk.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "page_server.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::string entry_script_path(const mossfern::PageAssets& assets) {
  std::string best;
  // The first path in table order that has both the prefix and the suffix wins:
  // "/assets/index-ab.js" matches, "/assets/index-ab.css" does not. An empty result means no
  // match, and main stops on it.
  for (auto path : assets.paths()) {
    const std::string p(path);
    if (p.rfind("/assets/index-", 0) == 0 && p.size() > 3 && p.compare(p.size() - 3, 3, ".js") == 0) return p;
  }
  return best;
}

// Needs at least one round, since the middle element is read without a check. Only the call to
// work lies between the two clock readings.
template <class F>
double median_us(int rounds, F&& work) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  // Puts just the middle value in its sorted place, which is cheaper than a full sort. With 300
  // rounds that is index 150, the upper of the two middle values.
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <built page folder>\n", argv[0]);
    return 2;
  }
  auto context = mossfern::build_app_context();
  if (!context) {
    std::fprintf(stderr, "%s\n", context.error().c_str());
    return 1;
  }
  const auto path = entry_script_path(context->assets);
  if (path.empty()) {
    std::fprintf(stderr, "no entry script in the page table\n");
    return 1;
  }
  // Table paths begin with "/", so the folder needs no separator of its own.
  const std::string disk_path = std::string(argv[1]) + path;
  std::size_t served = 0, read = 0;
  const int rounds = 300;
  const double serve = median_us(rounds, [&] {
    auto answer = mossfern::serve_page_request(*context, path);
    served = answer ? answer->body.size() : 0;
  });
  const double disk = median_us(rounds, [&] {
    std::ifstream in(disk_path, std::ios::binary | std::ios::ate);
    // The stream is opened at its end, so tellg gives the file size. A failed open gives -1, which
    // is raised to 0 before it becomes an unsigned length.
    std::vector<char> bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    read = in ? bytes.size() : 0;
  });
  // Differing sizes mean that the folder and the compiled-in page come from different builds, and
  // the ratio would compare unequal work.
  if (served == 0 || served != read) {
    std::fprintf(stderr, "served %zu bytes, read %zu from %s\n", served, read, disk_path.c_str());
    return 1;
  }
  // The figure alone on its line, so scripts can read `name: value`; the detail goes to stderr.
  std::printf("serve_entry_vs_disk: %.1f\n", disk > 0 ? serve / disk : 0.0);
  std::fprintf(stderr, "entry script: %.1f us served vs %.1f us from disk, %zu bytes\n", serve, disk, served);
  return 0;
}
