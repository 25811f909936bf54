#include "render/immediate_renderer.h"

#include <algorithm>

#include "render/frame.h"
#include "render/gl_context.h"
#include "render/progress.h"

namespace {

// Radians the light turns per frame: a full turn in about 21 frames.
constexpr double LightPhaseStep = 0.3;

}  // namespace

std::string ImmediateRenderer::init(const GlEntryPointLookup& lookUp) {
  setRenderState();
  const std::string failure = loadExtensions(lookUp, gl);
  if (!failure.empty()) return failure;
  return loadBumpProgram(gl, programName);
}

void ImmediateRenderer::buildingMade(const Building& building) { textures.push_back(uploadBuilding(gl, building)); }

void ImmediateRenderer::drawProgress(float fraction) { ::drawProgress(gl, fraction); }

void ImmediateRenderer::drawFrame(const City& city, const Camera& camera) {
  beginFrame(camera);
  drawCentrePoint(city.centrePoint);
  const Float3 eye = eyeVector(camera.angleX, camera.angleY, camera.angleZ);
  lightPhase = static_cast<float>(lightPhase + LightPhaseStep);
  const LightColour light = lightColour(lightPhase);
  const size_t drawn = std::min(city.buildings.size(), textures.size());
  for (size_t i = 0; i < drawn; ++i) drawBuilding(gl, *city.buildings[i], textures[i], eye, light);
  endFrame();
}

// The program object stays: it is the context's until the context goes,
// and deleting it would take an eighth entry point.
void ImmediateRenderer::shutdown() {
  for (const BuildingTextures& made : textures) {
    const GLuint names[4] = {made.cap.colour, made.cap.normal, made.side.colour, made.side.normal};
    glDeleteTextures(4, names);
  }
  textures.clear();
}
