#include "snapshot/snapshot.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "camera/camera.h"
#include "camera/camera_keys.h"
#include "camera/key_table.h"
#include "city/city.h"
#include "common/tool_main.h"
#include "flight/pilot.h"
#include "render/frame.h"
#include "render/generation_display.h"
#include "render/offscreen_context.h"
#include "render/picture_readback.h"
#include "render/renderer.h"
#include "render/viewport.h"

namespace snapshot {
namespace {

// The keys act as in the demo, one applyCameraKeys per pass; no frame is
// drawn between passes, so the light does not move while the camera does.
void holdKeys(Camera& camera, const std::vector<KeyHold>& holds) {
  KeyTable keys;
  for (const KeyHold& hold : holds) {
    for (char key : hold.keys) keys.flags[static_cast<uint8_t>(key)] = 1;
    for (uint32_t pass = 0; pass < hold.passes; ++pass) applyCameraKeys(camera, keys);
    for (char key : hold.keys) keys.flags[static_cast<uint8_t>(key)] = 0;
  }
}

// A GL draws no viewport larger than its limit; the picture would be cut.
void checkViewportLimit(const cli::ImageSize& size) {
  const Viewport limit = largestViewport();
  if (size.width > limit.width || size.height > limit.height)
    throw tool::StartupFailure("the offscreen GL draws at most " + std::to_string(limit.width) +
                               "x" + std::to_string(limit.height) + " pixels");
}

// No context to draw in is a failure to start, not of the work.
std::unique_ptr<platform::Window> openContext(const SnapshotOptions& options, Renderer& renderer) {
  std::unique_ptr<platform::Window> window;
  try {
    window = openOffscreenContext(options.size.width, options.size.height, renderer);
  } catch (const std::runtime_error& failure) {
    throw tool::StartupFailure(failure.what());
  }
  checkViewportLimit(options.size);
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

}  // namespace

Picture takeSnapshot(const SnapshotOptions& options, uint32_t seed) {
  const std::unique_ptr<Renderer> renderer = makeRenderer(RendererKind::Immediate);
  std::unique_ptr<platform::Window> window = openContext(options, *renderer);
  // Generated as in the demo, progress screens and all: the frame starts
  // from the GL state they leave.
  GenerationDisplay display(*renderer, [&] { window->swapBuffers(); }, PlanesAfterUpload::Release);
  City city(seed, display);
  renderer->cityMade(city);
  if (options.progress) {
    renderer->drawProgress(*options.progress);
  } else {
    Camera camera = options.flightTime ? Pilot(city).cameraAt(*options.flightTime) : Camera{};
    placeCamera(camera, options.offset, options.angles);
    holdKeys(camera, options.keys);
    const Camera before = cameraBefore(camera, options);
    // What K frames leave for the picture, one frame leaves too.
    for (uint64_t frame = 0; frame < framesThatShow(options.frames); ++frame) {
      renderer->drawFrame(city, before);
      window->swapBuffers();
    }
    renderer->drawFrame(city, camera);
  }
  window->swapBuffers();
  // The offscreen drawable is single-buffered: the swap leaves the picture
  // where it was drawn.
  Picture picture = readPicture(options.size.width, options.size.height);
  renderer->shutdown();
  return picture;
}

}  // namespace snapshot
