// The demo: one window, the city generated in it, then the flight.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "app/autopilot.h"
#include "app/exit_report.h"
#include "app/frame_pace.h"
#include "app/screenshot.h"
#include "app/shell.h"
#include "app/stop_watchdog.h"
#include "camera/camera.h"
#include "city/city.h"
#include "city/layout_options.h"
#include "cli/arguments.h"
#include "app/demo_options.h"
#include "platform/close_signals.h"
#include "platform/window.h"
#include "render/generation_display.h"
#include "render/renderer.h"
#include "system/monotonic_clock.h"
#include "system/standard_descriptors.h"
#include "system/standard_output.h"

namespace {

// The demo's window: the title and size it is known by, on the desktop.
platform::WindowRequest mainWindowRequest(bool fullscreen) {
  platform::WindowRequest request;
  request.title = MainWindowTitle;
  request.width = MainWindowWidth;
  request.height = MainWindowHeight;
  request.mode = platform::WindowMode::RealWindow;
  request.fullscreen = fullscreen;
  request.stopSignalsClose = true;
  request.displayFailure = reportDisplayFailure;
  return request;
}

// The loop's clock (the one --max-fps paces by), in seconds: the autopilot
// flies by it.
double monotonicSeconds() { return std::chrono::duration<double>(sys::monotonicNow()).count(); }

// --help and --version: the text on standard output, which must take it.
int32_t printAndExit(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  const std::string failure = sys::closeStandardOutput();
  if (!failure.empty()) return reportFailure("cannot write standard output: " + failure);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a descriptor (the display connection would take a
  // free 2, and the failure line would go into it).
  sys::reserveStandardDescriptors();
  // Standard output is information: a reader that went away ends nothing.
  sys::ignoreBrokenPipes();
  try {
    DemoOptions options;
    try {
      options = parseDemoOptions(argc, argv);
    } catch (const cli::UsageError& error) {
      return reportFailure(error.what());
    }
    if (options.help) return printAndExit(demoUsageText());
    if (options.version) return printAndExit(cli::versionLine("opengl-sample") + "\n");

    InputState input;
    Camera camera;
    // Read by the exit report (a test diagnostic) and the screenshot key.
    uint64_t framesDrawn = 0;
    // A stop ends the run even where the GL never returns. Started before
    // the window: the GL driver starts its threads with the window, and
    // under a limit on the user's threads (ulimit -u) would take the last
    // one this needs.
    StopWatchdog watchdog(platform::closeSignalled);
    std::string failure;
    // From here the stop signals are taken.
    std::unique_ptr<platform::Window> window =
        platform::createWindow(mainWindowRequest(options.fullscreen), failure);
    if (!window) return reportFailure(failure);
    const std::unique_ptr<Renderer> renderer = makeRenderer(options.renderer);
    failure = startRenderer(*window, *renderer);
    if (!failure.empty()) return reportFailure(failure);
    showWindow(*window, input);

    // Generated in the shown window, which shows its progress. Seeded from
    // the clock's second unless a seed is given; printed either way, so the
    // same city can be had again (here or from the tools).
    const uint32_t seed = options.seed ? *options.seed : static_cast<uint32_t>(std::time(nullptr));
    const std::string layoutWords = layoutArguments(options.layout);
    sys::printInformation("opengl-sample", "seed " + std::to_string(seed) + layoutWords + "\n");
    Screenshots screenshots(seed, snapshotProgramOfThisDemo(), options.renderer, layoutWords);
    // The planes are never read again once uploaded.
    GenerationDisplay display(
        *renderer,
        [&] {
          window->swapBuffers();
          watchdog.progressed();
        },
        PlanesAfterUpload::Release);
    CityDesc desc;
    desc.seed = seed;
    desc.layout = layoutFor(options.layout);
    desc.observer = &display;
    const std::unique_ptr<City> city = std::make_unique<City>(desc);
    renderer->cityMade(*city);
    returnFreedMemory();
    // Its flight starts with the loop, from the start view the first frame
    // shows. In fullscreen the city flying itself is all there is to see.
    Autopilot autopilot(*city, options.autopilot, monotonicSeconds());
    if (autopilot.flying() && options.fullscreen) window->hidePointerUntilInput();
    runMainLoop(*window, input,
                {[&] {
                   renderer->drawFrame(*city, camera);
                   screenshots.frameDrawn(camera, framesDrawn, autopilot.cameraFlightTime());
                   window->swapBuffers();
                   ++framesDrawn;
                 },
                 [&] {
                   // A drag or the wheel takes the camera over as a key does.
                   const Autopilot::Step step =
                       autopilot.step(camera, input.keys, input.pointer.any(), monotonicSeconds());
                   if (step.flightStarted && options.fullscreen) window->hidePointerUntilInput();
                   if (!step.pilotHasCamera) moveCamera(camera, input, *window);
                 },
                 [&] { screenshots.ask(); },
                 [&] { watchdog.progressed(); },
                 frameWait(options.maxFramesPerSecond)});

    if (exitReportWanted()) printExitReport(input.keys, *window, framesDrawn);
    renderer->shutdown();
    window->release();
    return ExitClosed;
  } catch (const std::bad_alloc&) {
    // No allocation on this path: the line is a literal.
    std::fputs("opengl-sample: out of memory\n", stderr);
    return ExitFailed;
  }
}
