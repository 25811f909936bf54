#pragma once
// Generation as a renderer shows it: each building's surfaces handed to the
// renderer as soon as the building is made, and a progress screen drawn and
// presented after each lane block. Needs the renderer's context current.
#include <functional>
#include <utility>

#include "city/generation.h"
#include "render/renderer.h"

// What becomes of a surface's planes once its textures are uploaded. The
// GL holds its own copy by then; only what reads the planes again (the
// tests, the export) keeps them.
enum class PlanesAfterUpload { Keep, Release };

class GenerationDisplay : public GenerationObserver {
 public:
  // `present` shows a finished progress screen (the window's buffer swap).
  GenerationDisplay(Renderer& renderer, std::function<void()> present,
                    PlanesAfterUpload planes = PlanesAfterUpload::Keep)
      : renderer(renderer), present(std::move(present)), planes(planes) {}

  void buildingMade(Building& building) override;
  void progressReached(float fraction) override;

 private:
  Renderer& renderer;
  std::function<void()> present;
  PlanesAfterUpload planes;
};

// Hands the memory that released planes leave free in the allocator's
// arenas back to the system: call once the city is generated.
void returnFreedMemory();
