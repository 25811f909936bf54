#include "snapshot/snapshot.h"

#include <stdexcept>
#include <string>

#include "camera/camera_keys.h"
#include "camera/key_table.h"
#include "common/tool_main.h"
#include "flight/pilot.h"
#include "render/frame.h"
#include "render/offscreen_context.h"
#include "render/picture_readback.h"
#include "render/viewport.h"

namespace snapshot {
namespace {

// A GL draws no viewport larger than its limit; the picture would be cut.
void checkViewportLimit(const cli::ImageSize& size) {
  const Viewport limit = largestViewport();
  if (size.width > limit.width || size.height > limit.height)
    throw tool::StartupFailure("the offscreen GL draws at most " + std::to_string(limit.width) +
                               "x" + std::to_string(limit.height) + " pixels");
}

// No context to draw in is a failure to start, not of the work.
std::unique_ptr<platform::Window> openContext(const cli::ImageSize& size, Renderer& renderer) {
  std::unique_ptr<platform::Window> window;
  try {
    window = openOffscreenContext(size.width, size.height, renderer);
  } catch (const std::runtime_error& failure) {
    throw tool::StartupFailure(failure.what());
  }
  checkViewportLimit(size);
  return window;
}

// The camera of the frames before the picture: the picture's, turned as
// --angles-before says.
Camera cameraBefore(const Camera& camera, const SnapshotOptions& options) {
  Camera before = camera;
  if (options.anglesBefore) {
    before.angleX = (*options.anglesBefore)[0];
    before.angleY = (*options.anglesBefore)[1];
    before.angleZ = (*options.anglesBefore)[2];
  }
  return before;
}

CityDesc cityDesc(uint32_t seed, const LayoutParams& layout, GenerationObserver& observer) {
  CityDesc desc;
  desc.seed = seed;
  desc.layout = layout;
  desc.observer = &observer;
  return desc;
}

}  // namespace

OffscreenScene::OffscreenScene(const cli::ImageSize& size, uint32_t seed, RendererKind kind,
                               const LayoutParams& layout)
    : size(size),
      renderer(makeRenderer(kind)),
      window(openContext(size, *renderer)),
      display(*renderer, [this] { window->swapBuffers(); }, PlanesAfterUpload::Release),
      city(cityDesc(seed, layout, display)) {
  renderer->cityMade(city);
}

OffscreenScene::~OffscreenScene() { renderer->shutdown(); }

void OffscreenScene::drawFrame(const Camera& camera) {
  renderer->drawFrame(city, camera);
  window->swapBuffers();
}

void OffscreenScene::drawProgress(float fraction) {
  renderer->drawProgress(fraction);
  window->swapBuffers();
}

// The offscreen drawable is single-buffered: the swap leaves the picture
// where it was drawn.
Picture OffscreenScene::read() const { return readPicture(size.width, size.height); }

Camera placedCamera(const SnapshotOptions& options, const City& city) {
  if (options.flightTime) return Pilot(city).cameraAt(*options.flightTime);
  Camera camera;
  placeCamera(camera, options.offset, options.angles);
  return camera;
}

// No frame is drawn between passes, so the light does not move while the
// camera does.
void holdKeys(Camera& camera, const std::vector<KeyHold>& holds) {
  KeyTable keys;
  for (const KeyHold& hold : holds) {
    for (char key : hold.keys) keys.flags[static_cast<uint8_t>(key)] = 1;
    for (uint32_t pass = 0; pass < hold.passes; ++pass) applyCameraKeys(camera, keys);
    for (char key : hold.keys) keys.flags[static_cast<uint8_t>(key)] = 0;
  }
}

Picture takeSnapshot(const SnapshotOptions& options, uint32_t seed) {
  OffscreenScene scene(options.size, seed, options.renderer, layoutFor(options.layout));
  if (options.progress) {
    scene.drawProgress(*options.progress);
  } else {
    Camera camera = placedCamera(options, scene.generatedCity());
    holdKeys(camera, options.keys);
    const Camera before = cameraBefore(camera, options);
    // What K frames leave for the picture, one frame leaves too.
    for (uint64_t frame = 0; frame < framesThatShow(options.frames); ++frame) scene.drawFrame(before);
    scene.drawFrame(camera);
  }
  return scene.read();
}

}  // namespace snapshot
