/*
 * Checks who may call the shell and where each call goes. The route helper builds a router with a
 * stub command handler and a few stub operations, sends one call through it and returns the answer
 * with the names of what ran. A call has to pass the caller check first; then a plain name goes to
 * the command handler, and a name with a bar goes through the permission check to its operation.
 */
#include "call_router.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "dispatch_command.hpp"
#include "page_permissions.hpp"

namespace mossfern::shell {
namespace {

// Resolving with null still fills value, so a null answer can be told from no answer; the count
// exposes a second one.
struct Answer : Responder {
  std::optional<Json> value;
  std::optional<std::string> error;
  int answers = 0;
  void resolve(const Json& v) override { value = v; ++answers; }
  void reject(const std::string& e) override { error = e; ++answers; }
};

// Built once and shared by all routers here. A failed build surfaces through value() at the first
// use.
const PagePermissions& permissions() {
  static const PagePermissions built = build_page_permissions().value();
  return built;
}

// The caller that is let in: window main, an address of the page, and the flag for this run's
// token set.
const PageCaller kPage{"main", "mossfern://app/index.html", true};

struct Routed {
  std::shared_ptr<Answer> answer = std::make_shared<Answer>();
  std::vector<std::string> commands;  // names that reached the command handler
  std::vector<std::string> operations;
};

// The stubs write into the local routed through references, which works because the router lives
// only inside this function and calls them during route.
Routed route(const PageCaller& caller, const std::string& name, Json args = Json::object()) {
  Routed routed;
  CallRouter router(permissions(), [&routed](CommandCall call) {
    routed.commands.push_back(call.name);
    // Returning false without answering tells the router that the name is unknown; the answer then
    // has to come from the router.
    if (call.name != "load_data") return false;
    call.responder->resolve("loaded");
    return true;
  });
  for (const char* op : {"window|show", "window|set_position", "fs|read_text_file"}) {
    // op is captured by value because the loop variable changes; the pointer stays good as it
    // refers to a string literal.
    router.add_operation(op, [&routed, op](const Json&, const std::shared_ptr<Responder>& responder) {
      routed.operations.push_back(op);
      responder->resolve(nullptr);
    });
  }
  // Throws before answering and records nothing, so the router itself has to supply the answer.
  router.add_operation("window|hide", [](const Json&, const std::shared_ptr<Responder>&) {
    throw std::runtime_error("display gone");
  });
  router.route(caller, name, std::move(args), routed.answer);
  return routed;
}

TEST(CallRouter, OnlyTheCompiledInPageInWindowMainReachesAnything) {
  const struct {
    const char* why;
    PageCaller caller;
  } refused[] = {
      {"another origin", {"main", "https://example.com/index.html", true}},
      {"same host, other scheme", {"http://app", "http://app/index.html", true}},
      {"look-alike host", {"main", "mossfern://app.evil/index.html", true}},
      {"user information hiding the host", {"main", "mossfern://app@evil/index.html", true}},
      {"another window", {"second", "mossfern://app/index.html", true}},
      {"a script without this run's token", {"main", "mossfern://app/index.html", false}},
      {"no address yet", {"main", "", true}},
  };
  // Every refused caller is tried with commands and with an operation. All get the same wording
  // and nothing runs, even for names the page itself may use.
  for (const auto& c : refused) {
    for (const char* name : {"load_data", "save_data", "quit_app", "window|show"}) {
      const auto routed = route(c.caller, name);
      EXPECT_EQ(routed.answer->error, std::string(name) + " not allowed") << c.why << " / " << name;
      EXPECT_TRUE(routed.commands.empty() && routed.operations.empty()) << c.why;
      EXPECT_EQ(routed.answer->answers, 1);
    }
  }
  // Scheme and host are compared without regard to case, and the path and query play no part, so
  // another address of the same origin is let in.
  EXPECT_EQ(route({"main", "MOSSFERN://APP/assets/x.js?x=1", true}, "load_data").answer->value, Json("loaded"));
}

TEST(CallRouter, UnprefixedNamesGoToTheCommands) {
  // Null arguments are no obstacle for a command; the object check applies to operations.
  auto known = route(kPage, "load_data", nullptr);
  EXPECT_EQ(known.answer->value, Json("loaded"));
  EXPECT_EQ(known.commands, std::vector<std::string>{"load_data"});

  for (const char* name : {"Quit_app", "quit_app ", "quit", ""}) {
    auto unknown = route(kPage, name);
    // The router uses the same text as the command module, so an unknown name reads the same
    // wherever it is reported.
    EXPECT_EQ(unknown.answer->error, command_not_found_message(name)) << name;
    EXPECT_EQ(unknown.answer->answers, 1);
  }
}

TEST(CallRouter, ServiceCallsPassThePermissionCheckFirst) {
  // The cases show the order of the checks. window|close is not allowed, although no operation
  // exists for it either, so permission comes before lookup. menu|new gets past that point and is
  // reported as unavailable. fs|read_text_file is registered, but its array argument stops it
  // before it runs.
  const struct {
    const char* name;
    Json args;
    std::optional<std::string> error;
    bool ran;
  } cases[] = {
      {"window|show", Json::object(), std::nullopt, true},
      {"window|set_position", Json{{"x", 1}, {"y", 2}}, std::nullopt, true},
      {"window|close", Json::object(), "window|close not allowed", false},
      {"window|set_size", Json::object(), "window|set_size not allowed", false},
      {"autostart|enable", Json::object(), "autostart|enable not allowed", false},
      {"fs|read_file", Json::object(), "fs|read_file not allowed", false},
      {"menu|new", Json::object(), unavailable_message("menu|new"), false},
      {"fs|read_text_file", Json::array(), "invalid args for fs|read_text_file: expected an object", false},
      {"window|hide", Json::object(), "window|hide failed: display gone", false},
  };
  for (const auto& c : cases) {
    const auto routed = route(kPage, c.name, c.args);
    EXPECT_EQ(routed.answer->error, c.error) << c.name;
    // window|hide counts as not run because its stub throws without recording; its exception text
    // appears in the error instead.
    EXPECT_EQ(!routed.operations.empty(), c.ran) << c.name;
    EXPECT_TRUE(routed.commands.empty()) << c.name;
    EXPECT_EQ(routed.answer->answers, 1) << c.name;
  }
}

}  // namespace
}  // namespace mossfern::shell
