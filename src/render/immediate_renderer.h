#pragma once
// The renderer that sends every vertex of every building each frame, in
// immediate mode, through the ARB bump program: two texture binds and two
// quad batches a building. The default, and the reference the retained
// renderer's pixels are held against.
#include <cstdint>
#include <string>
#include <vector>

#include "render/building_drawing.h"
#include "render/gl_api.h"
#include "render/renderer.h"

class ImmediateRenderer final : public Renderer {
 public:
  // The render state, the seven entry points, the bump program; texture unit
  // 0 is the active unit afterwards.
  std::string init(const GlEntryPointLookup& lookUp) override;
  void buildingMade(const Building& building) override;
  void cityMade(const City&) override {}
  void drawProgress(float fraction) override;
  // The frame opening, the centre point, then every building in creation
  // order (each of which the renderer was told of), no culling.
  void drawFrame(const City& city, const Camera& camera) override;
  // Deletes the textures; the bump program stays bound.
  void shutdown() override;

  const ExtensionEntryPoints& entryPoints() const { return gl; }
  uint32_t program() const { return programName; }
  // Each building's texture names, in the order the buildings were made.
  const std::vector<BuildingTextures>& buildingTextures() const { return textures; }

 private:
  ExtensionEntryPoints gl;
  uint32_t programName = 0;
  std::vector<BuildingTextures> textures;
  // Every building's light turns by one step each frame it is drawn, and
  // all of them are drawn every frame: one phase stands for all.
  float lightPhase = 0.0f;
};
