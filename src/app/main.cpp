// The demo: one window, the city generated in it, then the flight.
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "app/gl_context.h"
#include "app/key_table.h"
#include "app/platform_sdl.h"
#include "app/shell.h"

namespace {

// Application-wide, kept for the whole run and never freed.
KeyTable* keyTable = nullptr;

}  // namespace

int main() {
  try {
    keyTable = new KeyTable;
    std::string failure;
    const platform::WindowRequest request{MainWindowTitle, MainWindowWidth, MainWindowHeight,
                                          platform::SdlMode::RealWindow, {}};
    std::unique_ptr<platform::SdlWindow> window = platform::createSdlWindow(request, failure);
    if (!window) return reportFailure(failure);
    failure = initGL(*window);
    if (!failure.empty()) return reportFailure(failure);
    showWindow(*window, *keyTable);

    // The City is constructed here, after the window is shown and before
    // the loop, with the window, time(nullptr) as seed and keyTable; the
    // loop's steps then become its drawFrame and applyCameraKeys.
    platform::Window& shown = *window;
    runMainLoop(shown, *keyTable, {[&shown] { drawPlainFrame(shown); }, [] {}});

    window->release();
    return ExitClosed;
  } catch (const std::bad_alloc&) {
    // No allocation on this path: the line is a literal.
    std::fputs("opengl-sample: out of memory\n", stderr);
    return ExitFailed;
  }
}
