#include "snapshot/video_recording.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "camera/camera_keys.h"
#include "camera/key_table.h"
#include "common/tool_main.h"
#include "flight/pilot.h"
#include "parallel/workers.h"
#include "snapshot/snapshot.h"
#include "snapshot/video_module.h"

namespace video {
namespace {

// Frames drawn and waiting for the encoder at most: the drawing waits
// beyond that, so memory stays what a few frames take, however long the
// video. Enough to carry the drawing over a keyframe, which takes the
// encoder several frames' time (with two, the drawing waited a tenth of
// its time at 800 x 600); fewer where frames are large.
constexpr size_t MostFramesWaiting = 8;
constexpr size_t FewestFramesWaiting = 2;
constexpr size_t MostBytesWaiting = 64 * 1024 * 1024;

// The pictures handed from the drawing thread to the encoding one.
class FrameQueue {
 public:
  enum class Taken { Frame, End, Abandoned };

  // Waits while the queue is full; throws what stopped the encoder.
  void push(Picture picture) {
    std::unique_lock<std::mutex> lock(mutex);
    const size_t most =
        std::clamp(MostBytesWaiting / std::max<size_t>(picture.rgb.size(), 1), FewestFramesWaiting, MostFramesWaiting);
    changed.wait(lock, [&] { return frames.size() < most || failure; });
    if (failure) std::rethrow_exception(failure);
    frames.push_back(std::move(picture));
    changed.notify_all();
  }

  Taken take(Picture& picture) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return !frames.empty() || state != State::Open; });
    if (state == State::Abandoned) return Taken::Abandoned;
    if (frames.empty()) return Taken::End;
    picture = std::move(frames.front());
    frames.pop_front();
    changed.notify_all();
    return Taken::Frame;
  }

  // Every frame is in.
  void close() { setState(State::Closed); }
  // The drawing failed: the encoder stops without finishing the file.
  void abandon() { setState(State::Abandoned); }

  void fail(std::exception_ptr what) {
    std::lock_guard<std::mutex> lock(mutex);
    failure = std::move(what);
    changed.notify_all();
  }
  void rethrowFailure() {
    std::lock_guard<std::mutex> lock(mutex);
    if (failure) std::rethrow_exception(failure);
  }

 private:
  enum class State { Open, Closed, Abandoned };
  void setState(State next) {
    std::lock_guard<std::mutex> lock(mutex);
    if (state == State::Open) state = next;
    changed.notify_all();
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Picture> frames;
  State state = State::Open;
  std::exception_ptr failure;
};

// Left by an exception, the drawing lets the encoder go before its thread
// is joined.
struct AbandonUnlessClosed {
  FrameQueue& queue;
  ~AbandonUnlessClosed() { queue.abandon(); }
};

void encodeFrames(FrameEncoder& encoder, FrameQueue& queue) {
  try {
    Picture picture;
    for (;;) {
      const FrameQueue::Taken taken = queue.take(picture);
      if (taken == FrameQueue::Taken::Abandoned) return;
      if (taken == FrameQueue::Taken::End) break;
      encoder.addFrame(picture);
    }
    encoder.finish();
  } catch (...) {
    queue.fail(std::current_exception());
  }
}

std::unique_ptr<FrameEncoder> openRecordingEncoder(const RecordingDesc& desc, ByteSink& sink) {
  EncoderDesc encoder;
  encoder.width = desc.size.width;
  encoder.height = desc.size.height;
  encoder.fps = desc.fps;
  encoder.container = desc.container;
  encoder.lossless = desc.lossless;
  encoder.threads = availableWorkers();
  try {
    return openEncoder(encoder, sink);
  } catch (const EncoderUnavailable& missing) {
    throw tool::StartupFailure(missing.what());
  }
}

}  // namespace

FrameCamera keyScriptCamera(const Camera& start, std::vector<snapshot::KeyHold> holds) {
  struct Script {
    Camera camera;
    std::vector<snapshot::KeyHold> holds;
    size_t hold = 0;
    uint32_t passesDone = 0;
    uint64_t frame = 0;
  };
  auto script = std::make_shared<Script>(Script{start, std::move(holds)});
  return [script](uint64_t frame) {
    Script& s = *script;
    for (; s.frame < frame; ++s.frame) {
      while (s.hold < s.holds.size() && s.passesDone == s.holds[s.hold].passes) {
        ++s.hold;
        s.passesDone = 0;
      }
      if (s.hold == s.holds.size()) break;
      KeyTable keys;
      for (char key : s.holds[s.hold].keys) keys.flags[static_cast<uint8_t>(key)] = 1;
      applyCameraKeys(s.camera, keys);
      ++s.passesDone;
    }
    s.frame = frame;
    return s.camera;
  };
}

FrameCamera pilotCamera(const City& city, double start, uint32_t fps) {
  auto pilot = std::make_shared<const Pilot>(city);
  return [pilot, start, fps](uint64_t frame) {
    return pilot->cameraAt(start + static_cast<double>(frame) / fps);
  };
}

void encodeWhileDrawing(uint64_t frames, const std::function<Picture(uint64_t frame)>& draw,
                        FrameEncoder& encoder, const std::function<void(uint64_t drawn)>& progress) {
  FrameQueue queue;
  {
    WorkerThreads encoding;
    AbandonUnlessClosed abandonUnlessClosed{queue};
    encoding.start("video encoder", [&] { encodeFrames(encoder, queue); });
    if (progress) progress(0);
    // Frame K is encoded while K + 1 is drawn.
    for (uint64_t frame = 0; frame < frames; ++frame) {
      queue.push(draw(frame));
      if (progress) progress(frame + 1);
    }
    queue.close();
  }
  queue.rethrowFailure();
}

void recordFrames(snapshot::OffscreenScene& scene, const FrameCamera& camera, uint64_t frames,
                  FrameEncoder& encoder, const std::function<void(uint64_t drawn)>& progress) {
  const auto draw = [&](uint64_t frame) {
    scene.drawFrame(camera(frame));
    return scene.read();
  };
  encodeWhileDrawing(frames, draw, encoder, progress);
}

void recordVideo(const RecordingDesc& desc, ByteSink& sink) {
  // Before the city: a tool that cannot encode says so before the work.
  std::unique_ptr<FrameEncoder> encoder = openRecordingEncoder(desc, sink);
  snapshot::OffscreenScene scene(desc.size, desc.seed, desc.renderer, desc.layout);
  recordFrames(scene, desc.camera(scene.generatedCity()), desc.frames, *encoder, desc.progress);
}

}  // namespace video
