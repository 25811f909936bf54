// The real binary in a real X window under its own Xvfb: the window
// appears with its title, closing it or SIGTERM / SIGINT end the run with
// exit code 1, and every start-up failure ends it with exit code 2 and one
// line on stderr naming the cause.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/x_driver.h"
#include "support/xvfb_server.h"

namespace {

using test_support::Command;
using test_support::Process;
using test_support::ProcessEnd;
using test_support::XDriver;

const char* const Title = "OpenGL Sample";
// Watchdogs against a hang, not measurements.
constexpr int WindowPolls = 3000;  // 10 ms apart
constexpr std::chrono::seconds EndLimit{30};

class DemoOnXvfb : public ::testing::Test {
 protected:
  void startDemo(std::vector<test_support::EnvironmentChange> environment = {}) {
    environment.push_back({"DISPLAY", xvfb.display()});
    environment.push_back({"SDL_VIDEODRIVER", std::nullopt});
    demo.emplace(Command{test_support::demoBinary(), {}, environment});
  }

  void expectEndedWith(int exitCode) {
    const ProcessEnd end = demo->waitForEnd(EndLimit);
    EXPECT_TRUE(end.exited && !end.timedOut) << end;
    EXPECT_EQ(end.exitCode, exitCode) << demo->standardError();
  }

  test_support::XvfbServer xvfb;
  std::optional<Process> demo;
};

TEST_F(DemoOnXvfb, WindowAppearsWithItsTitleAndClosingItEndsWithCodeOne) {
  startDemo();
  XDriver driver(xvfb.display());
  ASSERT_TRUE(driver.waitForWindow(Title, WindowPolls)) << demo->standardError();
  // No window manager reports a frame here, so the client area is 800 x 600.
  int width = 0, height = 0;
  driver.clientSize(width, height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_TRUE(demo->running());
  driver.requestClose();
  driver.sync();
  expectEndedWith(1);
  EXPECT_EQ(demo->standardError(), "");
}

TEST_F(DemoOnXvfb, SigtermAndSigintEndTheRunLikeClosing) {
  for (int signal : {SIGTERM, SIGINT}) {
    startDemo();
    XDriver driver(xvfb.display());
    ASSERT_TRUE(driver.waitForWindow(Title, WindowPolls)) << demo->standardError();
    demo->sendSignal(signal);
    expectEndedWith(1);
    demo.reset();
  }
}

// Each failure: exit code 2, exactly one line, and the line names the cause.
TEST_F(DemoOnXvfb, AMissingExtensionEndsWithCodeTwoAndOneLineNamingIt) {
  for (const char* extension : {"GL_ARB_fragment_program", "GL_ARB_multitexture"}) {
    startDemo({{"MESA_EXTENSION_OVERRIDE", std::string("-") + extension}});
    expectEndedWith(2);
    const auto lines = test_support::linesOf(demo->standardError());
    ASSERT_EQ(lines.size(), 1u) << demo->standardError();
    EXPECT_EQ(lines[0], std::string("opengl-sample: the GL lacks ") + extension);
    demo.reset();
  }
}

TEST(DemoWithoutDisplay, EndsWithCodeTwoAndOneLineInsteadOfRunningInvisibly) {
  Process demo(Command{test_support::demoBinary(), {},
                       test_support::withoutDisplay({{"SDL_VIDEODRIVER", std::nullopt}})});
  const ProcessEnd end = demo.waitForEnd(EndLimit);
  EXPECT_TRUE(end.exited && !end.timedOut) << end;
  EXPECT_EQ(end.exitCode, 2);
  const auto lines = test_support::linesOf(demo.standardError());
  ASSERT_EQ(lines.size(), 1u) << demo.standardError();
  EXPECT_EQ(lines[0], "opengl-sample: no display: DISPLAY is not set");
}

}  // namespace
