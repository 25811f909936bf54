// The demo's stop signals while it saves a screenshot where the folder's
// filesystem has no unnamed temporary files (NFS, sshfs, exFAT, FUSE): the
// real binary under Xvfb, in a test build that stops itself as its second
// screenshot is synced under its temporary name, is sent each kind of
// signal whose default action ends a process. Those that dump no core ask
// for a close, which comes once the picture has its name; those that dump
// a core end the demo by the signal, the temporary file removed. Either
// way no temporary file is left, the second screenshot as the first.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/shell.h"
#include "support/demo_under_xvfb.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/process.h"

// Last: Xlib's macros (None, Bool, ...) clash with the headers above.
#include <X11/keysym.h>

namespace {

// A watchdog: a screenshot is read back and encoded in well under a second,
// and in a sanitizer build on a loaded machine in many.
constexpr std::chrono::seconds SaveLimit{180};
// prlimit (util-linux) runs the demo with no core file in its folder.
const char* const Prlimit = "/usr/bin/prlimit";

struct SignalCase {
  const char* name;
  int signal;
  bool dumpsCore;
};

const SignalCase SignalCases[] = {
    {"Sigterm", SIGTERM, false},     {"Sigusr1", SIGUSR1, false}, {"Sigalrm", SIGALRM, false},
    {"FirstRealTime", 0, false},     {"Sigquit", SIGQUIT, true},  {"Sigabrt", SIGABRT, true},
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

int signalOf(const SignalCase& c) { return c.signal != 0 ? c.signal : SIGRTMIN; }

bool isTemporary(const std::string& name) { return name.rfind(".tmp", 0) == 0; }

class StopSignalInASave : public ::testing::TestWithParam<SignalCase> {
 protected:
  void pressF12() {
    test_support::XDriver& driver = x.driver();
    driver.pressKey(driver.keycodeOf(XK_F12));
    driver.releaseKey(driver.keycodeOf(XK_F12));
    driver.sync();
  }

  std::vector<std::string> names() const { return test_support::namesIn(folder.path()); }

  test_support::ScratchFolder folder{"close-signals"};
  test_support::DemoUnderXvfb x;
};

TEST_P(StopSignalInASave, LeavesNoTemporaryFile) {
  const SignalCase& c = GetParam();
  test_support::DemoLaunch launch;
  launch.binary = Prlimit;
  launch.arguments = {"--core=0", test_support::withoutTmpfileLauncher(), STOP_POINTS_DEMO, "--seed", "4"};
  launch.environment = {{"SAMPLE_STOP_AT", "sync:2"}};
  launch.workingDirectory = folder.path().string();
  x.start(launch);
  ASSERT_TRUE(x.waitForFlight());
  x.driver().focusWindow();

  // The first screenshot is saved whole: the seed's line, then its two.
  pressF12();
  const auto firstSaved = [](const std::string& out) { return test_support::linesOf(out).size() >= 3; };
  ASSERT_TRUE(x.demo().waitForOutput(firstSaved, SaveLimit)) << "no first screenshot; " << x.said();
  // The second stops whole under its temporary name.
  pressF12();
  ASSERT_TRUE(x.demo().waitUntilStopped(SaveLimit)) << "the second screenshot was never synced; " << x.said();
  const std::vector<std::string> during = names();
  ASSERT_EQ(during.size(), 2u) << "no temporary file beside the first screenshot";
  ASSERT_TRUE(isTemporary(during[0])) << during[0];

  ASSERT_TRUE(x.demo().sendSignal(signalOf(c)));
  ASSERT_TRUE(x.demo().sendSignal(SIGCONT));
  const test_support::ProcessEnd end = x.waitForEnd();
  ASSERT_FALSE(end.timedOut) << "the demo went on after " << strsignal(signalOf(c)) << "; " << x.said();
  if (c.dumpsCore) {
    EXPECT_EQ(end.signal, signalOf(c)) << end;
    EXPECT_EQ(names(), std::vector<std::string>{"opengl-sample-4-1.png"});
  } else {
    EXPECT_TRUE(end.exited && end.exitCode == ExitClosed) << end;
    EXPECT_EQ(names(), (std::vector<std::string>{"opengl-sample-4-1.png", "opengl-sample-4-2.png"}));
    const DecodedPng second = readPng((folder.path() / "opengl-sample-4-2.png").string());
    EXPECT_TRUE(second.ok) << "the picture saved after the signal is not whole: " << second.message;
    EXPECT_EQ(second.width, MainWindowWidth);
    EXPECT_EQ(second.height, MainWindowHeight);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalInASave, ::testing::ValuesIn(SignalCases),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

}  // namespace
