/*
 * Sends named commands with JSON arguments through dispatch_command and checks what a recording
 * responder receives: a resolved value, a rejection text, or nothing when the name is unknown. The
 * fixture sets up an app handle over a temporary data folder with fake exit and process services,
 * which a test can replace or make fail before it dispatches. Its call helper also checks the
 * number of answers on every use, so tests that go through it cover the answer-once rule without
 * asking for it.
 */
#include "dispatch_command.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "fake_services.hpp"
#include "temp_data_dir.hpp"

namespace mossfern {
namespace {

using testing::care_doc;
using testing::FakeExit;
using testing::FakeProcesses;
using testing::RecordingResponder;
using testing::TempDataDir;

class DispatchCommand : public ::testing::Test {
 protected:
  // The handle gets plain pointers to sibling members, so the fakes live as long as the fixture
  // that uses them.
  DispatchCommand() {
    app_ = dir_.app();
    app_.exit = &exit_;
    app_.processes = &processes_;
  }

  // Dispatches and gives the responder; dispatched tells whether the name was known.
  std::shared_ptr<RecordingResponder> call(const std::string& name, Json args, bool* dispatched = nullptr) {
    auto responder = std::make_shared<RecordingResponder>();
    const bool known = dispatch_command(app_, CommandCall{name, std::move(args), responder});
    if (dispatched) *dispatched = known;
    // Counted right after dispatch returns, so a known command has to answer before then and
    // exactly once, while an unknown one must leave the responder untouched.
    EXPECT_EQ(responder->answers, known ? 1 : 0) << name;
    return responder;
  }

  std::string rejection(const std::string& name, Json args) {
    auto responder = call(name, std::move(args));
    // The placeholder makes a command that wrongly succeeded show up as a text mismatch, where
    // reading the empty optional would be undefined.
    return responder->rejected.value_or("<not rejected>");
  }

  TempDataDir dir_;
  AppHandle app_;
  FakeExit exit_;
  FakeProcesses processes_;
};

TEST_F(DispatchCommand, UnknownNamesAreLeftUnansweredForTheShell) {
  // Near misses in case, spacing and length. The explicit length 9 keeps the trailing NUL in the
  // last name, so it differs from the eight-character command and must not match it.
  for (const std::string& name : std::vector<std::string>{"Quit_app", "quit_app ", " quit_app", "quit", "", "load_dat", "load_data_",
                                 "LOAD_DATA", "open_notification_setting", std::string("quit_app\0", 9)}) {
    // Starts as true so that the check below passes only if the dispatcher reported false.
    bool dispatched = true;
    call(name, Json::object(), &dispatched);
    EXPECT_FALSE(dispatched) << name;
  }
  EXPECT_TRUE(exit_.codes.empty());
  EXPECT_EQ(command_not_found_message("quit"), "Command quit not found");
  EXPECT_EQ(command_not_found_message("Quit_app"), "Command Quit_app not found");
}

TEST_F(DispatchCommand, ArgumentsAreReadInOrderAndRejectedWithTheReadersText) {
  const std::string doc = care_doc("x");
  struct Case {
    std::string name;
    Json args;
    std::string expected;
  };
  // With only {"today": 5}, save_data complains about the missing json, not the wrong type of
  // today, which shows that json is read first. A null value is a type error, but null in place of
  // the whole argument object counts as a missing key. Keys are case-sensitive, so "Name" does not
  // supply name.
  const std::vector<Case> cases = {
      {"save_data", Json::object(),
       "invalid args `json` for command `save_data`: command save_data missing required key json"},
      {"save_data", Json{{"json", doc}},
       "invalid args `today` for command `save_data`: command save_data missing required key today"},
      {"save_data", Json{{"today", 5}},
       "invalid args `json` for command `save_data`: command save_data missing required key json"},
      {"save_data", Json{{"json", 5}, {"today", "2024-06-30"}},
       "invalid args `json` for command `save_data`: invalid type: integer `5`, expected a string"},
      {"save_data", Json{{"json", doc}, {"today", nullptr}},
       "invalid args `today` for command `save_data`: invalid type: null, expected a string"},
      {"read_backup", Json{{"name", 7}}, "invalid args `name` for command `read_backup`: invalid type: integer `7`, expected a string"},
      {"read_backup", Json{{"name", -7}}, "invalid args `name` for command `read_backup`: invalid type: integer `-7`, expected a string"},
      {"read_backup", Json{{"name", 1.5}},
       "invalid args `name` for command `read_backup`: invalid type: floating point `1.5`, expected a string"},
      {"read_backup", Json{{"name", true}}, "invalid args `name` for command `read_backup`: invalid type: boolean `true`, expected a string"},
      {"read_backup", Json{{"name", Json::array()}}, "invalid args `name` for command `read_backup`: invalid type: sequence, expected a string"},
      {"read_backup", Json{{"name", Json::object()}}, "invalid args `name` for command `read_backup`: invalid type: map, expected a string"},
      {"read_backup", Json(nullptr), "invalid args `name` for command `read_backup`: command read_backup missing required key name"},
      {"read_backup", Json{{"Name", "x.json"}}, "invalid args `name` for command `read_backup`: command read_backup missing required key name"},
      {"snapshot_now", Json::object(), "invalid args `label` for command `snapshot_now`: command snapshot_now missing required key label"},
      {"snapshot_now", Json{{"label", 0}}, "invalid args `label` for command `snapshot_now`: invalid type: integer `0`, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(rejection(c.name, c.args), c.expected) << c.name << " " << c.args.dump();
  // Rejected arguments start no work.
  EXPECT_FALSE(dir_.exists(dir_.data()));
}

TEST_F(DispatchCommand, HandlerFailuresReachThePageUnchanged) {
  // The arguments here are well formed, so the text comes from the handler and must carry no
  // "invalid args" prefix.
  EXPECT_EQ(rejection("save_data", Json{{"json", R"({"pets":[]})"}, {"today", "2024-06-30"}}),
            "refusing to save: not valid Mossfern data");
  EXPECT_EQ(rejection("read_backup", Json{{"name", "../mossfern.json"}}), "bad backup name");
  EXPECT_EQ(rejection("read_backup", Json{{"name", "mossfern.json"}}), "backup is damaged");
  // Makes the fake process start fail; the rejection then joins the program tried for this desktop
  // with that reason.
  processes_.failure = "No such file or directory";
  ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  EXPECT_EQ(rejection("open_notification_settings", Json::object()),
            "cannot open the notification settings: gnome-control-center: No such file or directory");
  ::unsetenv("XDG_CURRENT_DESKTOP");
}

// The steps share one folder and depend on their order: the first load must see no document, and
// the listing and the backup read rely on the save before them.
TEST_F(DispatchCommand, StoreCommandsAnswerCompactJson) {
  // Also shows that keys the command does not know, such as extra here and more below, are
  // ignored.
  auto loaded = call("load_data", Json{{"extra", 1}});
  ASSERT_TRUE(loaded->resolved);
  // Comparing the dumped text fixes the key order as well as the values: json comes first and
  // corruptSavedAs last, which sorting by key would not give.
  EXPECT_EQ(loaded->resolved->dump(), R"({"json":"","recoveredFrom":null,"corruptSavedAs":null})");

  const std::string doc = care_doc("saved", 2, 1);
  auto saved = call("save_data", Json{{"json", doc}, {"today", "2024-06-30"}, {"more", true}});
  ASSERT_TRUE(saved->resolved);
  EXPECT_TRUE(saved->resolved->is_null());

  auto again = call("load_data", Json::object());
  EXPECT_EQ(again->resolved->dump(), Json({{"json", doc}, {"recoveredFrom", nullptr}, {"corruptSavedAs", nullptr}}).dump());

  auto listed = call("list_backups", Json::object());
  ASSERT_TRUE(listed->resolved);
  // One save has left one backup, named after the today argument, and its pets count matches the 2
  // passed to care_doc.
  ASSERT_EQ(listed->resolved->size(), 1u);
  EXPECT_EQ((*listed->resolved)[0]["name"], "mossfern-2024-06-30.json");
  EXPECT_EQ((*listed->resolved)[0]["pets"], 2);

  auto read = call("read_backup", Json{{"name", "mossfern-2024-06-30.json"}});
  ASSERT_TRUE(read->resolved);
  // The backup comes back as one JSON string holding the document text, not as a parsed object.
  EXPECT_EQ(*read->resolved, Json(doc));

  auto snapshot = call("snapshot_now", Json{{"label", "merge"}});
  ASSERT_TRUE(snapshot->resolved);
  EXPECT_TRUE(snapshot->resolved->is_null());
}

// Throws instead of returning a failed Outcome, to reach the path where an exception escapes a
// handler's normal error reporting.
class ExhaustedPaths final : public PathService {
 public:
  Outcome<std::filesystem::path> app_data_dir() const override { throw std::bad_alloc(); }
};

TEST_F(DispatchCommand, AHandlerThatThrowsStillAnswersOnce) {
  ExhaustedPaths paths;
  app_.paths = &paths;
  // The exception's what() text becomes the rejection, and the helper confirms that it was the
  // only answer.
  EXPECT_EQ(rejection("load_data", Json::object()), "std::bad_alloc");
}

TEST_F(DispatchCommand, QuitAppAsksForExitCodeZero) {
  auto answer = call("quit_app", Json::object());
  // The exit request is recorded by the fake and the test carries on, so the command must also
  // resolve, with null.
  EXPECT_EQ(exit_.codes, std::vector<int>{0});
  ASSERT_TRUE(answer->resolved);
  EXPECT_TRUE(answer->resolved->is_null());
}

TEST_F(DispatchCommand, QuitAppEndsTheProcessWhenTheRequestCannotBeDelivered) {
  exit_.deliverable = false;
  // The block runs in a child process, so ending it does not stop the test run. If dispatch
  // returned, the child would leave with 1, so exit code 0 proves that the process ended inside
  // the command.
  EXPECT_EXIT(
      {
        auto responder = std::make_shared<RecordingResponder>();
        dispatch_command(app_, CommandCall{"quit_app", Json::object(), responder});
        std::_Exit(1);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DispatchCommand, OpenNotificationSettingsStartsTheDesktopsSettings) {
  ::setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
  auto answer = call("open_notification_settings", Json::object());
  ::unsetenv("XDG_CURRENT_DESKTOP");
  ASSERT_TRUE(answer->resolved);
  EXPECT_TRUE(answer->resolved->is_null());
  ASSERT_EQ(processes_.started.size(), 1u);
  // The desktop variable holds a colon-separated list, and "ubuntu:GNOME" must still lead to the
  // GNOME settings program, with the panel name passed as a separate argument.
  EXPECT_EQ(processes_.started[0], (std::vector<std::string>{"gnome-control-center", "notifications"}));
}

}  // namespace
}  // namespace mossfern
