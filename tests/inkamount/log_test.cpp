/*
 * Checks when the module logs, into which file and with what text. Logging starts when an instance
 * is created while the log directory exists, and it then covers older instances too. A creation in
 * a later second moves on to a new file, named after its time. Trouble with the log must not
 * change the result of a call. Tests that load the module themselves declare the LogDirectory
 * first, so that it is destroyed after the module.
 */
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/inkamount/module.h"

namespace zukora::test {
namespace {

namespace fs = std::filesystem;
using testing::AnyOfArray;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The local times from `start` until now, second by second.
std::vector<std::string> TimesSince(std::time_t start, const char* format) {
  std::vector<std::string> times;
  // The module stamps its line at some second between the start and now, so the tests accept each
  // of these times.
  for (std::time_t time = start; time <= std::time(nullptr); ++time) {
    char text[200];
    times.emplace_back(text, std::strftime(text, sizeof text, format, std::localtime(&time)));
  }
  return times;
}

TEST(InkLog, StartsWithTheFirstCreationThatFindsTheDirectory) {
  LogDirectory log;
  const TempDir dir;
  const Module zu;
  const std::string path = dir.Write("printer.rsc", PlainPrinter().Build());
  const Instance early(zu, path);
  EXPECT_FALSE(fs::exists(LogDirectoryPath()));
  log.Make();
  // Fails before the log has started, so its number must not turn up later.
  EXPECT_EQ(zu.SetValue(early, 1001, nullptr, 0), ZU_ERR_ARGUMENT);

  const std::time_t start = std::time(nullptr);
  EXPECT_EQ(zu.TryCreate(path), ZU_OK);
  // 0xFF000002 is the 4278190082 of the expected line. The instance is older than the log, yet its
  // error is logged.
  EXPECT_EQ(zu.SetValue(early, 0xFF000002, nullptr, 0), ZU_ERR_ARGUMENT);
  // A successful call, which must not leave a trace line.
  early.Set({{ZUIDS32_ZU_PRINT_UNIT, {1}}});
  EXPECT_EQ(zu.TryCreate(path), ZU_OK);  // appends, if this is still the same second

  const std::vector<std::string> lines = log.NewLines();
  EXPECT_THAT(lines, Contains(AnyOfArray(TimesSince(
                         start, "[%Y-%m-%d %H:%M:%S] [error] Error Code:2, What:unknown paramid 4278190082."))));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("paramid 1001"))));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("[trace]"))));

  std::vector<std::string> names;
  for (const fs::path& file : log.Files()) names.push_back(file.filename().string());
  EXPECT_THAT(names, Contains(AnyOfArray(TimesSince(start, "zukora_log_%Y%m%d_%H%M%S.log"))));
}

TEST(InkLog, AFileThatCannotBeOpenedDoesNoHarm) {
  LogDirectory log;
  const TempDir dir;
  const Module zu;
  // A plain file takes the directory's place. The creation must still report its own error, the
  // missing printer file.
  std::ofstream(LogDirectoryPath()) << "not a directory";
  EXPECT_EQ(zu.TryCreate(dir.Path("missing")), ZU_ERR_ARGUMENT);

  fs::remove(LogDirectoryPath());
  log.Make();
  EXPECT_EQ(zu.TryCreate(dir.Path("missing")), ZU_ERR_ARGUMENT);
  // Written by the second creation, once a real directory has replaced the file.
  EXPECT_THAT(log.NewMessages(), HasError(2, "Not exists resource file(" + dir.Path("missing") + ")."));
}

// Whatever lies at the path is taken for the directory, and the file opened earlier is given up for one that fails.
TEST(InkLog, AnyObjectAtThePathEndsTheOpenFile) {
  const fs::path path = LogDirectoryPath();
  const fs::path moved = path.string() + ".moved";
  const std::function<void()> objects[] = {
      [&] { std::ofstream(path) << "not a directory"; },
      [&] { fs::create_directory_symlink(path.string() + ".nowhere", path); },
  };
  for (const auto& makeObject : objects) {
    SCOPED_TRACE(testing::Message() << "object " << &makeObject - objects);
    LogDirectory log;
    log.Make();
    const TempDir dir;
    const Module zu;
    EXPECT_EQ(zu.TryCreate(dir.Path("before")), ZU_ERR_ARGUMENT);

    std::error_code error;
    fs::rename(path, moved, error);  // the module writes on into the moved file
    if (error) GTEST_SKIP() << "this system does not move a directory with an open file: " << error.message();
    // Making a symbolic link can need a special right, for instance on Windows; the test is then
    // skipped.
    try {
      makeObject();
    } catch (const fs::filesystem_error& cannot) {
      // Puts the directory back before leaving, because LogDirectory cleans up at the original
      // path and would miss the moved one.
      fs::rename(moved, path);
      GTEST_SKIP() << cannot.what();
    }
    EXPECT_EQ(zu.TryCreate(dir.Path("after")), ZU_ERR_ARGUMENT);
    // The object has to go first to free the path for the directory.
    fs::remove(path);
    fs::rename(moved, path);

    const std::vector<std::string> messages = log.NewMessages();
    EXPECT_THAT(messages, HasError(2, "Not exists resource file(" + dir.Path("before") + ")."));
    // The file opened earlier was still there to write to, but the second error must not be in it.
    EXPECT_THAT(messages, Not(Contains(HasSubstr(dir.Path("after")))));
  }
}

using InkLogFiles = LoggingModuleTest;

TEST_F(InkLogFiles, ACreationInALaterSecondMovesToANewFile) {
  EXPECT_EQ(zu.TryCreate(dir.Path("first")), ZU_ERR_ARGUMENT);
  // File names are exact to the second, so this waits until the clock shows another one.
  for (const std::time_t first = std::time(nullptr); std::time(nullptr) == first;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(zu.TryCreate(dir.Path("second")), ZU_ERR_ARGUMENT);

  // The names of the files that hold a creation's line.
  const auto filesWith = [&](const std::string& name) {
    std::vector<std::string> names;
    for (const fs::path& file : log.Files()) {
      // The closing parenthesis and the full stop tie the match to the end of the path, so a
      // longer path with the same beginning does not count.
      if (tavo::test::ReadText(file.string()).find(dir.Path(name) + ").") != std::string::npos) {
        names.push_back(file.filename().string());
      }
    }
    return names;
  };
  const std::vector<std::string> first = filesWith("first");
  const std::vector<std::string> second = filesWith("second");
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // The names run from the year down to the second, so they sort by time.
  EXPECT_LT(first[0], second[0]);
}

using InkThreads = LoggingModuleTest;

TEST_F(InkThreads, InstancesWorkSideBySideAndLoseNoLine) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 20;
  const std::string path = Write(FullPrinter().Build());
  // The ids stay distinct as long as there are at most 100 rounds: thread 3 in round 19 gets 7319.
  const auto ownId = [](int thread, int round) { return static_cast<ZuParamId>(7000 + 100 * thread + round); };

  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    // The number is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, thread] {
      for (int round = 0; round < kRounds; ++round) {
        const Instance instance(zu, path);  // replaces the file under the other threads
        instance.Set(FullConditions());
        EXPECT_EQ(zu.SetValue(instance, ownId(thread, round), nullptr, 0), ZU_ERR_ARGUMENT);
        // The count differs from thread to thread, so dots that end up in another instance would
        // show. Thread 3 expects 3 + 660 + 70 = 733 for ink 10.
        EXPECT_EQ(instance.Job({{0, 0, 0, 0, 0, static_cast<uint64_t>(thread)}}), ZU_OK);
        EXPECT_THAT(instance.Amounts(), ElementsAre((11 * 300 + 306) / 2, thread + 11 * 60 + 70));
      }
    });
  }
  // The log is read after this, when the 4 * 20 = 80 refused calls have been made.
  for (std::thread& thread : threads) thread.join();

  const std::vector<std::string> messages = log.NewMessages();
  for (int thread = 0; thread < kThreads; ++thread) {
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_THAT(messages, HasError(2, "unknown paramid " + std::to_string(ownId(thread, round)) + "."));
    }
  }
}

}  // namespace
}  // namespace zukora::test
