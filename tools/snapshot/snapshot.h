#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "camera/camera.h"
#include "city/city.h"
#include "cli/arguments.h"
#include "picture/picture.h"
#include "platform/window.h"
#include "render/generation_display.h"
#include "render/renderer.h"
#include "snapshot/snapshot_options.h"

namespace snapshot {

// The city of a seed generated in an offscreen context as the demo
// generates it, progress screens and all, so the first frame starts from
// the GL state they leave; then frames drawn one after another as the
// demo draws them, by one renderer. What a picture and a video are made of.
class OffscreenScene {
 public:
  // Generates the city of the seed and layout. Throws tool::StartupFailure
  // when there is no context of that size, or the renderer cannot start on
  // it.
  OffscreenScene(const cli::ImageSize& size, uint32_t seed, RendererKind kind = DefaultRenderer,
                 const LayoutParams& layout = LayoutParams{});
  // The renderer's GL objects go while its context is still there.
  ~OffscreenScene();
  OffscreenScene(const OffscreenScene&) = delete;
  OffscreenScene& operator=(const OffscreenScene&) = delete;

  // One frame, presented: each is lit as the demo's is, with what the one
  // before left (see framesThatShow).
  void drawFrame(const Camera& camera);
  // The progress screen at `fraction`, presented.
  void drawProgress(float fraction);
  // What was presented last.
  Picture read() const;

  const City& generatedCity() const { return city; }

 private:
  cli::ImageSize size;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<platform::Window> window;
  GenerationDisplay display;
  City city;
};

// The camera the options place: the pilot's at --flight-time, or the
// demo's start moved by --offset and --angles.
Camera placedCamera(const SnapshotOptions& options, const City& city);

// The keys act as in the demo, one applyCameraKeys per pass.
void holdKeys(Camera& camera, const std::vector<KeyHold>& holds);

// Generates the city of `seed` offscreen and draws what the options ask for:
// the progress screen, or the camera placed (by the options, or by the pilot
// at --flight-time), the held keys applied pass by
// pass, the frames before (turned to anglesBefore, if given; one stands for
// any number, see framesThatShow) and then the frame that is returned.
Picture takeSnapshot(const SnapshotOptions& options, uint32_t seed);

}  // namespace snapshot
