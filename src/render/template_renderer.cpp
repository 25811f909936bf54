// A renderer to copy: every function a renderer provides, as a stub that
// says what the real one must do. To add a renderer, copy this file under a
// name of its own, rename Template, fill in each function, give it a
// RendererKind and a case in makeRenderer (renderer.cpp), and a name for
// --renderer. The stubs compile as they are (a test builds this file) and
// every function of the seam is pure, so the copy starts from code that
// builds against today's Renderer, and stops building when it grows.
#include <memory>
#include <string>

#include "render/renderer.h"

namespace {

class TemplateRenderer final : public Renderer {
 public:
  // Set up on the current context: the render state every frame assumes
  // (setRenderState in gl_context.h), the entry points beyond GL 1.2 looked
  // up with `lookUp` (never called unchecked), the programs compiled. One
  // line for the first thing the GL lacks; nothing is drawn then.
  std::string init(const GlEntryPointLookup&) override { return "the template renderer draws nothing"; }

  // The building's cap and side surfaces to the GL while their planes are
  // still there (the display may free them next), the side's textures left
  // bound on units 0 and 1 with unit 1 active: the progress screen draws
  // with them.
  void buildingMade(const Building&) override {}

  // Everything kept for the frames, built from the whole city; the GL state
  // the generation left (bindings, current attributes) unchanged.
  void cityMade(const City&) override {}

  // The progress screen as progress.h draws it.
  void drawProgress(float) override {}

  // One frame: beginFrame, the centre point, the buildings in creation order
  // (the depth test keeps the first of equal depths), endFrame. Leaves the
  // GL state a frame of the immediate renderer leaves, so the next frame's
  // centre point is lit alike.
  void drawFrame(const City&, const Camera&) override {}

  // Deletes the renderer's own GL objects; safe twice.
  void shutdown() override {}
};

}  // namespace

// Only for this file's test.
std::unique_ptr<Renderer> makeTemplateRendererStubs() { return std::make_unique<TemplateRenderer>(); }
