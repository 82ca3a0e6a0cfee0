/*
 * Offers reading and writing text files as two router operations. The handlers first take out
 * their string arguments and reject on the first one that fails, then pass the path together with
 * the shell's allowed paths to the text file helpers, whose outcome settles the responder.
 */
#include "call_args.hpp"
#include "shell_services.hpp"
#include "shell.hpp"
#include "text_files.hpp"

namespace mossfern::shell {

namespace {

class FileAccessService final : public ShellService {
 public:
  Status initialise(Shell& shell) override {
    auto& router = shell.router();
    // The handler captures the shell by reference, so the shell must outlive it; the allowed paths
    // are looked up at call time.
    router.add_operation("fs|read_text_file", [&shell](const Json& args, const std::shared_ptr<Responder>& responder) {
      auto path = required_text(args, "path");
      if (!path) return responder->reject(path.error());
      auto text = read_allowed_text_file(shell.allowed_paths(), *path);
      if (!text) return responder->reject(text.error());
      responder->resolve(*text);
    });
    router.add_operation("fs|write_text_file", [&shell](const Json& args, const std::shared_ptr<Responder>& responder) {
      auto path = required_text(args, "path");
      if (!path) return responder->reject(path.error());
      auto contents = required_text(args, "contents");
      if (!contents) return responder->reject(contents.error());
      answer(responder, write_allowed_text_file(shell.allowed_paths(), *path, *contents));
    });
    return Status::ok();
  }
};

}  // namespace

std::unique_ptr<ShellService> file_access_service() { return std::make_unique<FileAccessService>(); }

}  // namespace mossfern::shell
