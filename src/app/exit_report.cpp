/*
 * Reports the state a run ended in as one line on standard error, put together from several writes
 * of which only the last ends the line.
 */
#include "app/exit_report.h"

#include <cstdio>
#include <cstdlib>

#include "render/viewport.h"

// Unset and empty both count as no; "0" counts as yes.
bool exitReportWanted() {
  const char* value = std::getenv("SAMPLE_EXIT_REPORT");
  return value && *value;
}

void printExitReport(const KeyTable& keys, platform::Window& window, uint64_t framesDrawn) {
  std::fprintf(stderr, "opengl-sample: exit report: frames %llu; held keys",
               static_cast<unsigned long long>(framesDrawn));
  // sizeof counts bytes, so this bound holds only while each flag takes one byte.
  for (unsigned code = 0; code < sizeof keys.flags; ++code)
    if (keys.flags[code]) std::fprintf(stderr, " %u", code);
  const Viewport viewport = currentViewport();
  const platform::DrawableSize size = window.drawableSize();
  std::fprintf(stderr, "; viewport %d %d %d %d; drawable %d %d\n", viewport.x, viewport.y,
               viewport.width, viewport.height, size.width, size.height);
}
