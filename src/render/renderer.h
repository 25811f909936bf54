#pragma once
// The renderer seam: what draws the city, chosen at start and held by the
// program as a value. Each renderer keeps its GL names and state to itself
// and only ever reads the city. The immediate renderer sends every vertex
// each frame; the retained one (retained_renderer.h) draws the same pixels
// from buffers made once. A new one starts from template_renderer.cpp.
//
// Every call but the factory needs the renderer's GL context current on the
// calling thread. No GL type appears here, so the shell sees no GL header.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "building/building.h"
#include "camera/camera.h"
#include "city/city.h"
#include "platform/window.h"

// A GL entry point by name, for the context current now; null if it has none.
using GlEntryPointLookup = std::function<void*(const char* name)>;

enum class RendererKind : uint8_t { Immediate, Retained };
constexpr RendererKind DefaultRenderer = RendererKind::Immediate;

// The names --renderer takes, in the order of RendererKind.
const std::vector<std::string>& rendererNames();
const std::string& rendererName(RendererKind kind);

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Sets up everything the renderer draws with (render state, entry
  // points, programs) on the current context. Returns an empty text, or one
  // line saying what the GL lacks or rejected; the renderer is not to be
  // used then.
  virtual std::string init(const GlEntryPointLookup& lookUp) = 0;
  // Generation made `building`, the next in creation order: its surfaces go
  // to the GL, the cap's and then the side's bound, so that the next
  // progress screen draws with the side's.
  virtual void buildingMade(const Building& building) = 0;
  // Generation is over and every building of `city` was made: whatever the
  // renderer keeps for its frames is built now, with the GL state the last
  // building left unchanged.
  virtual void cityMade(const City& city) = 0;
  // The progress screen of `fraction`, with the textures bound last.
  virtual void drawProgress(float fraction) = 0;
  // One frame of `city` through `camera`; the caller presents it.
  virtual void drawFrame(const City& city, const Camera& camera) = 0;
  // Deletes the renderer's GL objects; the context must still be current.
  virtual void shutdown() = 0;
};

std::unique_ptr<Renderer> makeRenderer(RendererKind kind);

// Creates the window's GL context, makes it current and sets the renderer
// up on it: an empty text, or the one line of the first failure.
std::string startRenderer(platform::Window& window, Renderer& renderer);
