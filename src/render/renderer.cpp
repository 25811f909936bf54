#include "render/renderer.h"

#include "render/immediate_renderer.h"

std::unique_ptr<Renderer> makeRenderer(RendererKind kind) {
  switch (kind) {
    case RendererKind::Immediate:
      break;
  }
  return std::make_unique<ImmediateRenderer>();
}

std::string startRenderer(platform::Window& window, Renderer& renderer) {
  const std::string failure = window.createGlContext();
  if (!failure.empty()) return failure;
  return renderer.init([&window](const char* name) { return window.procAddress(name); });
}
