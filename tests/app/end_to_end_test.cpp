// The real binary in a real X window under its own Xvfb: the window
// appears with its title, closing it or SIGTERM / SIGINT end the run with
// exit code 1, and every start-up failure ends it with exit code 2 and one
// line on stderr naming the cause.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/demo_process.h"
#include "support/xvfb_server.h"
#include "x_driver.h"

namespace {

using test_support::DemoProcess;
using test_support::ProcessEnd;

const char* const Title = "OpenGL Sample";
// Watchdogs against a hang, not measurements.
constexpr int WindowPolls = 3000;  // 10 ms apart
constexpr int EndLimitMilliseconds = 30000;

class DemoOnXvfb : public ::testing::Test {
 protected:
  void startDemo(std::vector<test_support::EnvironmentChange> environment = {}) {
    environment.push_back({"DISPLAY", xvfb.display()});
    environment.push_back({"SDL_VIDEODRIVER", std::nullopt});
    demo.emplace(environment);
  }

  void expectEndedWith(int exitCode) {
    const ProcessEnd end = demo->waitForEnd(EndLimitMilliseconds);
    EXPECT_FALSE(end.timedOut);
    EXPECT_TRUE(end.exited) << "killed by signal " << end.signal;
    EXPECT_EQ(end.exitCode, exitCode) << demo->standardError();
  }

  test_support::XvfbServer xvfb;
  std::optional<DemoProcess> demo;
};

TEST_F(DemoOnXvfb, WindowAppearsWithItsTitleAndClosingItEndsWithCodeOne) {
  startDemo();
  storm::XDriver driver(xvfb.display());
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
    storm::XDriver driver(xvfb.display());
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
  DemoProcess demo({{"DISPLAY", std::nullopt},
                    {"WAYLAND_DISPLAY", std::nullopt},
                    {"SDL_VIDEODRIVER", std::nullopt}});
  const ProcessEnd end = demo.waitForEnd(EndLimitMilliseconds);
  EXPECT_FALSE(end.timedOut);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.exitCode, 2);
  const auto lines = test_support::linesOf(demo.standardError());
  ASSERT_EQ(lines.size(), 1u) << demo.standardError();
  EXPECT_EQ(lines[0], "opengl-sample: no display: DISPLAY is not set");
}

}  // namespace
