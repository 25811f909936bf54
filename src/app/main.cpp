// The demo: one window, the city generated in it, then the flight.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <string>

#include "app/camera_keys.h"
#include "app/exit_report.h"
#include "app/gl_context.h"
#include "app/key_table.h"
#include "app/screenshot.h"
#include "app/shell.h"
#include "city/city.h"
#include "platform/window.h"
#include "render/camera.h"
#include "render/frame.h"
#include "render/generation_display.h"

namespace {

// Application-wide, kept for the whole run and never freed.
KeyTable* keyTable = nullptr;
City* city = nullptr;
Camera camera;
// Read by the exit report (a test diagnostic) and the screenshot key.
uint64_t framesDrawn = 0;

}  // namespace

int main() {
  try {
    keyTable = new KeyTable;
    std::string failure;
    const platform::WindowRequest request{MainWindowTitle, MainWindowWidth, MainWindowHeight,
                                          platform::WindowMode::RealWindow, {},
                                          reportLostDisplay};
    std::unique_ptr<platform::Window> window = platform::createWindow(request, failure);
    if (!window) return reportFailure(failure);
    failure = initGL(*window);
    if (!failure.empty()) return reportFailure(failure);
    showWindow(*window, *keyTable);

    // Generated in the shown window, which shows its progress. Seeded from
    // the clock, so every start gives a new city.
    const uint32_t seed = static_cast<uint32_t>(std::time(nullptr));
    Screenshots screenshots(seed);
    GenerationDisplay display([&] { window->swapBuffers(); });
    city = new City(seed, display);
    runMainLoop(*window, *keyTable,
                {[&] {
                   drawFrame(*city, camera);
                   screenshots.frameDrawn(camera, framesDrawn);
                   window->swapBuffers();
                   ++framesDrawn;
                 },
                 [] { applyCameraKeys(camera, *keyTable); },
                 [&] { screenshots.ask(); }});

    if (exitReportWanted()) printExitReport(*keyTable, *window, framesDrawn);
    window->release();
    return ExitClosed;
  } catch (const std::bad_alloc&) {
    // No allocation on this path: the line is a literal.
    std::fputs("opengl-sample: out of memory\n", stderr);
    return ExitFailed;
  }
}
