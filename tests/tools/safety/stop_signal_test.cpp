// The tools stop when asked to, wherever they are: SIGINT, SIGTERM and
// SIGHUP end them promptly with exit code 128 + N, nothing written and
// nothing left behind; SIGKILL leaves nothing behind either. The signals are
// real ones, sent to the real tool processes, which start with the default
// dispositions a shell gives a foreground command.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>

#include <chrono>
#include <thread>

#include "safety_fixture.h"

namespace safety_test {
namespace {

using test_support::Command;
using test_support::Process;
using ToolRun = test_support::ProcessRun;

// Watchdogs, not measurements: a tool that stops does so in well under a
// second; one that does not is found out all the same.
constexpr std::chrono::seconds StartLimit{60};
constexpr std::chrono::seconds StopLimit{20};

struct StopCase {
  std::string name;
  Tool tool;
  std::vector<std::string> arguments;  // "@" stands for the output path
  // A run to the first output, and when the signal goes after "seed N": this
  // fraction of the time that run takes from "seed N" on; 0 at once.
  // Generating takes the export's first two thirds, encoding most of the
  // rest; the picture run draws frames after its first picture.
  std::vector<std::string> firstOutput;
  double aim;
  int signal;
};

// The picture run draws 4294967295 frames (280 days) after generating; a
// run to its first picture is the same but for those frames. The export
// ends on its own after generating and encoding.
const std::vector<std::string> EndlessFrames = {"--size", "64x48", "--frames", "4294967295", "--out", "@"};
const std::vector<std::string> FirstPicture = {"--size", "64x48", "--out", "@"};
const std::vector<std::string> ExportRun = {"--out", "@"};

std::vector<StopCase> stopCases() {
  std::vector<StopCase> cases;
  const std::pair<const char*, int> signals[] = {{"Sigint", SIGINT}, {"Sigterm", SIGTERM}, {"Sighup", SIGHUP}};
  const std::pair<const char*, double> snapshotMoments[] = {{"AtOnce", 0}, {"Generating", 0.3}, {"DrawingFrames", 3}};
  const std::pair<const char*, double> exportMoments[] = {{"AtOnce", 0}, {"Generating", 0.3}, {"Encoding", 0.75}};
  for (const auto& [signalName, signal] : signals) {
    for (const auto& [moment, aim] : snapshotMoments) {
      cases.push_back({std::string("snapshot") + signalName + moment, Snapshot, EndlessFrames, FirstPicture, aim, signal});
    }
    for (const auto& [moment, aim] : exportMoments) {
      cases.push_back({std::string("export") + signalName + moment, Export, ExportRun, ExportRun, aim, signal});
    }
  }
  return cases;
}

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopSignal : public ToolSafety, public ::testing::WithParamInterface<StopCase> {
 protected:
  std::vector<std::string> argumentsFor(const StopCase& c, const std::vector<std::string>& words) const {
    std::vector<std::string> arguments;
    for (const std::string& word : words) {
      arguments.push_back(word == "@" ? inFolder(std::string("city") + c.tool.extension) : word);
    }
    return arguments;
  }

  // How long a run to the first output takes from "seed N" on, to aim a
  // signal into it (not judged: a moment to aim at).
  std::chrono::milliseconds runTime(const StopCase& c) {
    Process tool(toolCommand(c.tool, argumentsFor(c, c.firstOutput)));
    if (!waitForSeed(tool, StartLimit)) return {};
    const auto start = std::chrono::steady_clock::now();
    tool.waitForEnd(StartLimit);
    const auto end = std::chrono::steady_clock::now();
    fs::remove_all(folder);
    fs::create_directory(folder);
    return std::chrono::duration_cast<std::chrono::milliseconds>(end - start);
  }
};

// Attempts at a moment inside a run: a later run may go faster and end
// before the signal, which then proves nothing; it is aimed earlier. A tool
// that ignored the signal would end that way every time, at once too.
constexpr int AimAttempts = 4;
constexpr double EarlierAim = 0.7;

TEST_P(StopSignal, EndsTheToolWithCode128PlusNAndLeavesNothing) {
  const StopCase& c = GetParam();
  auto delay = std::chrono::milliseconds(0);
  if (c.aim > 0) delay = std::chrono::milliseconds(static_cast<long>(runTime(c).count() * c.aim));
  ToolRun result;
  for (int attempt = 0; attempt < AimAttempts; ++attempt) {
    Process tool(toolCommand(c.tool, argumentsFor(c, c.arguments)));
    ASSERT_TRUE(waitForSeed(tool, StartLimit)) << "the tool did not start: " << tool.standardError();
    std::this_thread::sleep_for(delay);
    const bool sent = tool.sendSignal(c.signal);
    result = tool.waitForRun(StopLimit);
    // Sent as the process was ending, its work done, the signal finds no
    // handler left to run: the run succeeds, and proves nothing either.
    const bool tooLate = !sent || (result.exited && result.exitCode == 0);
    if (!tooLate) break;
    ASSERT_LT(attempt + 1, AimAttempts) << "every run ended before its signal";
    fs::remove_all(folder);
    fs::create_directory(folder);
    delay = std::chrono::milliseconds(static_cast<long>(delay.count() * EarlierAim));
  }
  EXPECT_FALSE(result.timedOut) << "still running " << StopLimit.count() << " s after the signal";
  EXPECT_EQ(result.signal, 0) << "killed by the signal instead of stopping";
  EXPECT_EQ(result.exitCode, 128 + c.signal);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Moments, StopSignal, ::testing::ValuesIn(stopCases()),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// What sets off the signal, seen through inotify on the output folder.
enum class Trigger {
  // The first write into a file that has a name there, or the target's
  // name appearing: a named temporary file being filled, or the finished
  // file linked into place. An unnamed temporary file shows neither.
  FirstWrite,
  // The first name of any file appearing: the probe of the target, before
  // the work.
  FirstName,
};

// Waits, with a bound, for the trigger; true when it came.
bool waitFor(int watch, Trigger trigger, const std::string& targetName) {
  alignas(inotify_event) char buffer[4096];
  for (std::chrono::milliseconds waited{0}; waited < StartLimit; waited += std::chrono::milliseconds(10)) {
    pollfd ready{watch, POLLIN, 0};
    if (::poll(&ready, 1, 10) <= 0) continue;
    const ssize_t length = ::read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string name = event->len > 0 ? event->name : "";
      const bool named = (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0;
      if (trigger == Trigger::FirstName && named) return true;
      if (trigger == Trigger::FirstWrite && ((event->mask & IN_MODIFY) != 0 || (named && name == targetName))) {
        return true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return false;
}

struct KillCase {
  const char* name;
  std::vector<std::string> launcher;
  int signal;
  Trigger trigger;
};

// SIGKILL cannot be handled: with an unnamed temporary file nothing is
// there to be left. Where only a named one works, the stop signals remove it.
const KillCase KillCases[] = {
    {"sigkillWithUnnamedTemporary", {}, SIGKILL, Trigger::FirstWrite},
    {"sigtermWithNamedTemporary", {test_support::withoutTmpfileLauncher()}, SIGTERM, Trigger::FirstWrite},
    {"sighupAtTheProbeWithNamedTemporary", {test_support::withoutTmpfileLauncher()}, SIGHUP, Trigger::FirstName},
};
void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class SignalAsAFileAppears : public ToolSafety, public ::testing::WithParamInterface<KillCase> {};

TEST_P(SignalAsAFileAppears, LeavesNothingOrTheWholeFile) {
  const KillCase& c = GetParam();
  const std::string target = inFolder("city.glb");
  // The file the export makes when nothing stops it.
  const ToolRun whole = run(Export, {"--seed", "1", "--out", target});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  const std::string wholeBytes = test_support::fileContents(target);
  fs::remove(target);

  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY), 0);
  Process tool(toolCommand(Export, {"--seed", "1", "--out", target}, c.launcher));
  const bool appeared = waitFor(watch, c.trigger, "city.glb");
  tool.sendSignal(c.signal);
  const ToolRun result = tool.waitForRun(StopLimit);
  ::close(watch);
  ASSERT_TRUE(appeared) << "nothing was seen in the folder";
  EXPECT_FALSE(result.timedOut);
  const std::vector<std::string> left = names();
  // Signalled as the finished file took its name, the tool may have had it
  // whole: then its work was done, and it says so.
  const bool written = !left.empty();
  if (written) {
    EXPECT_EQ(left, std::vector<std::string>{"city.glb"});
    EXPECT_TRUE(test_support::fileContents(target) == wholeBytes) << "a part of the file was left";
  }
  if (c.signal != SIGKILL) {
    EXPECT_EQ(result.exitCode, written ? 0 : 128 + c.signal) << result;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, SignalAsAFileAppears, ::testing::ValuesIn(KillCases),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return info.param.name; });

TEST_F(ToolSafety, ASignalIgnoredAtTheStartStaysIgnoredAsForAnyBackgroundJob) {
  Command command = toolCommand(Snapshot, {"--size", "8x8", "--frames", "4294967295", "--out", inFolder("city.png")});
  command.ignoredSignals = {SIGINT, SIGHUP};
  Process tool(command);
  ASSERT_TRUE(waitForSeed(tool, StartLimit));
  tool.sendSignal(SIGINT);
  tool.sendSignal(SIGHUP);
  // A bounded look, long enough for a stop that was going to come.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  tool.sendSignal(SIGTERM);
  const ToolRun result = tool.waitForRun(StopLimit);
  EXPECT_EQ(result.exitCode, 128 + SIGTERM) << result << "\n" << result.err;
  EXPECT_EQ(names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace safety_test
