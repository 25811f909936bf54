#pragma once
// A renderer set up on a drawable no one sees: an offscreen window (no
// display server needed) of a chosen size, the renderer started on it and
// the viewport covering it. What the tools, the tests and the benchmarks
// draw into.
#include <cstdint>
#include <memory>

#include "platform/window.h"
#include "render/renderer.h"

// The context stays current on the calling thread. Throws
// std::runtime_error with one line when there is no context, when the
// renderer cannot start on it, or when the drawable did not get the size
// asked for (pictures are read back at it).
std::unique_ptr<platform::Window> openOffscreenContext(int32_t width, int32_t height, Renderer& renderer);
