#pragma once
// A video of the city: frames drawn offscreen one after another at a
// steady rate of the flight's time, each handed to the encoder on a thread
// of its own while the next is drawn.
#include <cstdint>
#include <functional>
#include <vector>

#include "camera/camera.h"
#include "city/city.h"
#include "cli/arguments.h"
#include "snapshot/snapshot.h"
#include "snapshot/snapshot_options.h"
#include "video/video_encoder.h"

namespace video {

// The camera of each frame, asked for in order from frame 0.
using FrameCamera = std::function<Camera(uint64_t frame)>;

// Frame K sees the camera after K passes of the held keys, in turn: the
// demo draws a frame, then applies the keys held. Once they are all done
// the camera stays where they left it.
FrameCamera keyScriptCamera(const Camera& start, std::vector<snapshot::KeyHold> holds);

// Frame K sees the pilot's camera at `start` plus K / fps seconds (formed
// in double), as the demo's autopilot flies the city.
FrameCamera pilotCamera(const City& city, double start, uint32_t fps);

struct RecordingDesc {
  cli::ImageSize size;
  uint32_t seed = 0;
  LayoutParams layout;
  uint32_t fps = 0;
  uint64_t frames = 0;  // at least 1
  Container container = Container::WebM;
  bool lossless = false;
  RendererKind renderer = DefaultRenderer;
  // The frames' camera, made once the city is.
  std::function<FrameCamera(const City& city)> camera;
  // Told the frames drawn so far, after each; may be empty.
  std::function<void(uint64_t drawn)> progress;
};

// Draws frames 0 to `frames` - 1 in turn (`draw` returns each) and hands
// each to `encoder`, which encodes it on a thread of its own while the next
// is drawn, a few frames waiting at most; then finishes the encoder. Throws what the
// drawing or the encoder throws, once the encoder's thread has stopped; the
// encoder is then left unfinished.
void encodeWhileDrawing(uint64_t frames, const std::function<Picture(uint64_t frame)>& draw,
                        FrameEncoder& encoder, const std::function<void(uint64_t drawn)>& progress = {});

// encodeWhileDrawing of the frames of `camera` drawn in the scene.
void recordFrames(snapshot::OffscreenScene& scene, const FrameCamera& camera, uint64_t frames,
                  FrameEncoder& encoder, const std::function<void(uint64_t drawn)>& progress = {});

// Opens the encoder, generates the city offscreen and draws and encodes
// every frame into `sink`; the container is whole in it on return. Throws
// tool::StartupFailure when there is no context or encoder, what the sink
// throws, std::bad_alloc.
void recordVideo(const RecordingDesc& desc, ByteSink& sink);

}  // namespace video
