/*
 * Turns a renderer kind into its name or its object, and starts a renderer on a window's new GL
 * context.
 */
#include "render/renderer.h"

#include "render/immediate_renderer.h"
#include "render/retained_renderer.h"

const std::vector<std::string>& rendererNames() {
  static const std::vector<std::string> names = {"immediate", "retained"};
  return names;
}

// The kind's value is the index; one beyond the list makes at() throw std::out_of_range.
const std::string& rendererName(RendererKind kind) { return rendererNames().at(static_cast<size_t>(kind)); }

std::unique_ptr<Renderer> makeRenderer(RendererKind kind) {
  if (kind == RendererKind::Retained) return std::make_unique<RetainedRenderer>();
  return std::make_unique<ImmediateRenderer>();
}

std::string startRenderer(platform::Window& window, Renderer& renderer) {
  const std::string failure = window.createGlContext();
  if (!failure.empty()) return failure;
  return renderer.init([&window](const char* name) { return window.procAddress(name); });
}
