// The tools stop when asked to, wherever they are: SIGINT, SIGTERM, SIGHUP
// and every other signal whose default action ends a process end them
// promptly with exit code 128 + N (or, for those that dump a core, by the
// signal), nothing written and nothing left behind; SIGKILL leaves nothing
// behind either where the filesystem has unnamed temporary files. The signals are
// real ones, sent to the real tool processes, which start with the default
// dispositions a shell gives a foreground command.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>

#include <chrono>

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
// Reaching a stop point takes a generation, slow in a sanitizer build on a
// loaded machine.
constexpr std::chrono::minutes PhaseLimit{5};

// Where the tool is when its signal comes: the tool's test build stops
// itself there (support/stop_point.cpp), and the signal waits, pending,
// until it goes on.
struct Moment {
  const char* name;
  const char* stopAt;  // SAMPLE_STOP_AT
};

// As the generation begins: its first surface.
const Moment AtOnce{"AtOnce", "surface:1"};
// Well inside the generation: the city has two surfaces a building.
const Moment Generating{"Generating", "surface:100"};
// The picture run draws a frame before its picture, after generating.
const Moment DrawingFrames{"DrawingFrames", "frame:1"};
// The export encodes its textures after generating.
const Moment Encoding{"Encoding", "encoding"};
// A video well under way: frames drawn, and encoded on a thread of their
// own into the file.
const Moment Recording{"Recording", "frame:20"};

struct StopCase {
  std::string name;
  Tool tool;
  const char* stopPointsBinary;
  std::vector<std::string> arguments;  // "@" stands for the output path
  Moment moment;
  int signal;
};

// The picture run after a flight of any length: one frame, then the picture.
// The export ends on its own after generating and encoding.
const std::vector<std::string> PictureRun = {"--size", "64x48", "--frames", "4294967295", "--out", "@"};
const std::vector<std::string> ExportRun = {"--out", "@"};
// A video far longer than any test waits for.
const std::vector<std::string> VideoRun = {"--size", "64x48", "--seconds", "100000", "--video", "@"};

std::vector<StopCase> stopCases() {
  std::vector<StopCase> cases;
  const std::pair<const char*, int> signals[] = {{"Sigint", SIGINT}, {"Sigterm", SIGTERM}, {"Sighup", SIGHUP}};
  for (const auto& [signalName, signal] : signals) {
    for (const Moment& moment : {AtOnce, Generating, DrawingFrames}) {
      cases.push_back({std::string("snapshot") + signalName + moment.name, Snapshot, SNAPSHOT_STOP_POINTS,
                       PictureRun, moment, signal});
    }
    for (const Moment& moment : {AtOnce, Generating, Encoding}) {
      cases.push_back({std::string("export") + signalName + moment.name, Export, EXPORT_STOP_POINTS, ExportRun,
                       moment, signal});
    }
    for (const Moment& moment : {Generating, Recording}) {
      cases.push_back({std::string("video") + signalName + moment.name, Video, SNAPSHOT_STOP_POINTS, VideoRun,
                       moment, signal});
    }
  }
  return cases;
}

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopSignal : public ToolSafety, public ::testing::WithParamInterface<StopCase> {
 protected:
  std::vector<std::string> argumentsFor(const StopCase& c) const {
    std::vector<std::string> arguments;
    for (const std::string& word : c.arguments) {
      arguments.push_back(word == "@" ? inFolder(std::string("city") + c.tool.extension) : word);
    }
    return arguments;
  }

  // The tool's test build that stops itself at the moment.
  Command commandFor(const StopCase& c) const {
    Tool tool = c.tool;
    tool.binary = c.stopPointsBinary;
    Command command = toolCommand(tool, argumentsFor(c));
    command.environment.push_back({"SAMPLE_STOP_AT", c.moment.stopAt});
    return command;
  }
};

TEST_P(StopSignal, EndsTheToolWithCode128PlusNAndLeavesNothing) {
  const StopCase& c = GetParam();
  Process tool(commandFor(c));
  ASSERT_TRUE(tool.waitUntilStopped(PhaseLimit))
      << "the tool did not reach its stop point (" << c.moment.stopAt << ") within " << PhaseLimit.count()
      << " min: " << tool.standardError();
  ASSERT_TRUE(tool.sendSignal(c.signal));
  ASSERT_TRUE(tool.sendSignal(SIGCONT));
  const ToolRun result = tool.waitForRun(StopLimit);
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
  // The target's name appearing: the finished file linked into place.
  TargetName,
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
      if (trigger == Trigger::TargetName && named && name == targetName) return true;
      if (trigger == Trigger::FirstWrite && ((event->mask & IN_MODIFY) != 0 || (named && name == targetName))) {
        return true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return false;
}

// How the process ends when the signal comes before the file is in place:
// by its own exit, with code 128 + N, or by the signal itself (SIGKILL, and
// those whose default action dumps a core, which the tool lets end it as
// they would have, after removing its file). Once the file is in place the
// work is done, and a signal of either kind ends nothing: exit code 0.
enum class Ending { Code128PlusN, BySignal };

struct KillCase {
  const char* name;
  std::vector<std::string> launcher;
  int signal;
  Trigger trigger;
  Ending ending;
};

// SIGKILL cannot be handled: with an unnamed temporary file nothing is
// there to be left. Where only a named one works, every other signal whose
// default action ends the process removes it.
const std::vector<std::string> NamedOnly = {test_support::withoutTmpfileLauncher()};
const KillCase KillCases[] = {
    {"sigkillWithUnnamedTemporary", {}, SIGKILL, Trigger::FirstWrite, Ending::BySignal},
    {"sigtermWithNamedTemporary", NamedOnly, SIGTERM, Trigger::FirstWrite, Ending::Code128PlusN},
    {"sighupAtTheProbeWithNamedTemporary", NamedOnly, SIGHUP, Trigger::FirstName, Ending::Code128PlusN},
    {"sigusr1WithNamedTemporary", NamedOnly, SIGUSR1, Trigger::FirstWrite, Ending::Code128PlusN},
    {"sigusr2WithNamedTemporary", NamedOnly, SIGUSR2, Trigger::FirstWrite, Ending::Code128PlusN},
    {"sigalrmWithNamedTemporary", NamedOnly, SIGALRM, Trigger::FirstWrite, Ending::Code128PlusN},
    {"sigvtalrmWithNamedTemporary", NamedOnly, SIGVTALRM, Trigger::FirstWrite, Ending::Code128PlusN},
    {"sigprofWithNamedTemporary", NamedOnly, SIGPROF, Trigger::FirstWrite, Ending::Code128PlusN},
    {"sigioWithNamedTemporary", NamedOnly, SIGIO, Trigger::FirstWrite, Ending::Code128PlusN},
    {"sigpwrWithNamedTemporary", NamedOnly, SIGPWR, Trigger::FirstWrite, Ending::Code128PlusN},
    {"sigstkfltWithNamedTemporary", NamedOnly, SIGSTKFLT, Trigger::FirstWrite, Ending::Code128PlusN},
    {"firstRealTimeWithNamedTemporary", NamedOnly, SIGRTMIN, Trigger::FirstWrite, Ending::Code128PlusN},
    {"lastRealTimeWithNamedTemporary", NamedOnly, SIGRTMAX, Trigger::FirstWrite, Ending::Code128PlusN},
    {"sigquitWithNamedTemporary", NamedOnly, SIGQUIT, Trigger::FirstWrite, Ending::BySignal},
    {"sigabrtWithNamedTemporary", NamedOnly, SIGABRT, Trigger::FirstWrite, Ending::BySignal},
    {"sigsegvWithNamedTemporary", NamedOnly, SIGSEGV, Trigger::FirstWrite, Ending::BySignal},
    {"sigbusWithNamedTemporary", NamedOnly, SIGBUS, Trigger::FirstWrite, Ending::BySignal},
    {"sigxcpuWithNamedTemporary", NamedOnly, SIGXCPU, Trigger::FirstWrite, Ending::BySignal},
    {"sigsysWithNamedTemporary", NamedOnly, SIGSYS, Trigger::FirstWrite, Ending::BySignal},
    {"sigquitAtTheProbeWithNamedTemporary", NamedOnly, SIGQUIT, Trigger::FirstName, Ending::BySignal},
    // Sent as the finished file takes its name: too late to stop anything.
    {"sigtermOnceNamedWithUnnamedTemporary", {}, SIGTERM, Trigger::TargetName, Ending::Code128PlusN},
    {"sigtermOnceNamedWithNamedTemporary", NamedOnly, SIGTERM, Trigger::TargetName, Ending::Code128PlusN},
    {"sigquitOnceNamedWithNamedTemporary", NamedOnly, SIGQUIT, Trigger::TargetName, Ending::BySignal},
    {"sigsysOnceNamedWithNamedTemporary", NamedOnly, SIGSYS, Trigger::TargetName, Ending::BySignal},
};
void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

// AddressSanitizer takes the fault signals before main, to report them: the
// tools leave a library's handler as it is.
bool sanitizerTakes(int signal) {
#if defined(__SANITIZE_ADDRESS__)
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE;
#else
  return signal == 0;
#endif
}

class SignalAsAFileAppears : public ToolSafety, public ::testing::WithParamInterface<KillCase> {};

TEST_P(SignalAsAFileAppears, LeavesNothingOrTheWholeFile) {
  const KillCase& c = GetParam();
  if (sanitizerTakes(c.signal)) GTEST_SKIP() << "the sanitizer's own handler takes " << strsignal(c.signal);
  const std::string target = inFolder("city.glb");
  // The file the export makes when nothing stops it.
  const ToolRun whole = run(Export, {"--seed", "1", "--out", target});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  const std::string wholeBytes = test_support::fileContents(target);
  fs::remove(target);

  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY), 0);
  Command command = toolCommand(Export, {"--seed", "1", "--out", target}, c.launcher);
  // No core file in the test's folder from the signals that dump one.
  command.limits = {{RLIMIT_CORE, 0}};
  Process tool(command);
  const bool appeared = waitFor(watch, c.trigger, "city.glb");
  tool.sendSignal(c.signal);
  const ToolRun result = tool.waitForRun(StopLimit);
  ::close(watch);
  ASSERT_TRUE(appeared) << "nothing was seen in the folder";
  EXPECT_FALSE(result.timedOut);
  const std::vector<std::string> left = names();
  // Signalled once the finished file had its name, the tool had done its
  // work, and it says so; at any moment before, it leaves nothing.
  const bool written = !left.empty();
  if (c.trigger == Trigger::TargetName) EXPECT_TRUE(written) << "the finished file was taken away";
  if (written) {
    EXPECT_EQ(left, std::vector<std::string>{"city.glb"});
    EXPECT_TRUE(test_support::fileContents(target) == wholeBytes) << "a part of the file was left";
  }
  if (written && c.signal == SIGKILL) {
    // Nothing can hold SIGKILL back: it may end the tool that has named its file.
    EXPECT_TRUE(result.exitCode == 0 || result.signal == SIGKILL) << result;
  } else if (written) {
    EXPECT_EQ(result.exitCode, 0) << result;
  } else if (c.ending == Ending::Code128PlusN) {
    EXPECT_EQ(result.exitCode, 128 + c.signal) << result;
  } else {
    EXPECT_EQ(result.signal, c.signal) << result;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, SignalAsAFileAppears, ::testing::ValuesIn(KillCases),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return info.param.name; });

TEST_F(ToolSafety, ASignalIgnoredAtTheStartStaysIgnoredAsForAnyBackgroundJob) {
  // Stopped in its generation, the tool is sent all three; they wait,
  // pending, and go in together when it goes on: the ignored two are
  // dropped as they are sent, and only SIGTERM can end the run.
  Tool stopping = Snapshot;
  stopping.binary = SNAPSHOT_STOP_POINTS;
  Command command = toolCommand(stopping, {"--size", "8x8", "--keys", EndlessKeyHold, "--out", inFolder("city.png")});
  command.ignoredSignals = {SIGINT, SIGHUP};
  command.environment.push_back({"SAMPLE_STOP_AT", Generating.stopAt});
  Process tool(command);
  ASSERT_TRUE(tool.waitUntilStopped(PhaseLimit)) << "the tool did not reach " << Generating.stopAt;
  for (int signal : {SIGINT, SIGHUP, SIGTERM, SIGCONT}) ASSERT_TRUE(tool.sendSignal(signal));
  const ToolRun result = tool.waitForRun(StopLimit);
  EXPECT_EQ(result.exitCode, 128 + SIGTERM) << result << "\n" << result.err;
  EXPECT_EQ(names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace safety_test
