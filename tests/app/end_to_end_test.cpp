// The real binary in a real X window under its own Xvfb: the window
// appears with its title, closing it, Esc or SIGTERM / SIGINT end the run
// with exit code 1, and every start-up failure ends it with exit code 2 and one
// line on stderr naming the cause.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

#include "app/shell.h"
#include "support/demo_under_xvfb.h"

namespace {

using test_support::Command;
using test_support::DemoLaunch;
using test_support::Process;
using test_support::ProcessEnd;

class DemoOnXvfb : public ::testing::Test {
 protected:
  test_support::DemoUnderXvfb x;
};

TEST_F(DemoOnXvfb, WindowAppearsWithItsTitleAndClosingItEndsWithCodeOne) {
  x.start();
  ASSERT_TRUE(x.waitForWindow());
  // No window manager reports a frame here, so the client area is the
  // window size asked for.
  int width = 0, height = 0;
  x.driver().clientSize(width, height);
  EXPECT_EQ(width, MainWindowWidth);
  EXPECT_EQ(height, MainWindowHeight);
  EXPECT_TRUE(x.demo().running());
  x.driver().requestClose();
  x.driver().sync();
  EXPECT_TRUE(x.endsWith(ExitClosed));
  EXPECT_EQ(x.demo().standardError(), "");
}

TEST_F(DemoOnXvfb, SigtermAndSigintEndTheRunLikeClosing) {
  for (int signal : {SIGTERM, SIGINT}) {
    x.start();
    ASSERT_TRUE(x.waitForWindow());
    x.demo().sendSignal(signal);
    EXPECT_TRUE(x.endsWith(ExitClosed));
  }
}

// Fullscreen there is no close button: Esc is the way out, as it is in a
// window (there, tested after a drag: screenshot_end_to_end_test.cpp).
TEST_F(DemoOnXvfb, EscEndsAFullscreenRunWithCodeOne) {
  DemoLaunch launch;
  launch.arguments = {"--fullscreen"};
  x.start(launch);
  ASSERT_TRUE(x.waitForWindow());
  x.driver().focusWindow();
  const uint8_t esc = x.driver().keycodeOf(XK_Escape);
  x.driver().pressKey(esc);
  x.driver().releaseKey(esc);
  x.driver().sync();
  EXPECT_TRUE(x.endsWith(ExitClosed));
  EXPECT_EQ(x.demo().standardError(), "");
}

// Each failure: exit code 2, exactly one line, and the line names the cause.
TEST_F(DemoOnXvfb, AMissingExtensionEndsWithCodeTwoAndOneLineNamingIt) {
  for (const char* extension : {"GL_ARB_fragment_program", "GL_ARB_multitexture"}) {
    DemoLaunch launch;
    launch.environment = {{"MESA_EXTENSION_OVERRIDE", std::string("-") + extension}};
    x.start(launch);
    EXPECT_TRUE(x.endsWith(ExitFailed));
    const auto lines = test_support::linesOf(x.demo().standardError());
    ASSERT_EQ(lines.size(), 1u) << x.demo().standardError();
    EXPECT_EQ(lines[0], std::string("opengl-sample: the GL lacks ") + extension);
  }
}

// Asked for by name, the retained renderer refuses a GL without what it
// needs in the same way; the default renderer needs none of it and runs.
TEST_F(DemoOnXvfb, TheRetainedRendererRefusesAGlWithoutWhatItNeeds) {
  for (const char* extension : {"GL_EXT_texture_array", "GL_ARB_gpu_shader5"}) {
    DemoLaunch launch;
    launch.arguments = {"--renderer", "retained"};
    launch.environment = {{"MESA_EXTENSION_OVERRIDE", std::string("-") + extension}};
    x.start(launch);
    EXPECT_TRUE(x.endsWith(ExitFailed));
    const auto lines = test_support::linesOf(x.demo().standardError());
    ASSERT_EQ(lines.size(), 1u) << x.demo().standardError();
    EXPECT_EQ(lines[0], std::string("opengl-sample: the GL lacks ") + extension +
                            ", which the retained renderer needs");
  }
  DemoLaunch immediate;
  immediate.environment = {{"MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_array -GL_ARB_gpu_shader5"}};
  x.start(immediate);
  // In flight, where a stop signal is a close.
  ASSERT_TRUE(x.waitForFlight());
  x.demo().sendSignal(SIGTERM);
  EXPECT_TRUE(x.endsWith(ExitClosed));
  EXPECT_EQ(x.demo().standardError(), "");
}

TEST(DemoWithoutDisplay, EndsWithCodeTwoAndOneLineInsteadOfRunningInvisibly) {
  Process demo(Command{test_support::demoBinary(), {},
                       test_support::withoutDisplay({{"SDL_VIDEODRIVER", std::nullopt}})});
  const ProcessEnd end = demo.waitForEnd(test_support::EndLimit);
  EXPECT_TRUE(end.exited && !end.timedOut) << end;
  EXPECT_EQ(end.exitCode, ExitFailed);
  const auto lines = test_support::linesOf(demo.standardError());
  ASSERT_EQ(lines.size(), 1u) << demo.standardError();
  EXPECT_EQ(lines[0], "opengl-sample: no display: DISPLAY is not set");
}

}  // namespace
