#pragma once
// Pictures encoded as VP9 and written frame by frame as one video file,
// MP4 or WebM, through FFmpeg's libraries. Nothing but the frame being
// converted and what the encoder and the container keep (a few frames, an
// index of a few bytes a frame) is held in memory.
//
// VP9 because its encoder (libvpx) is BSD-licensed and the codec plays in
// every browser and in Debian's players, in both containers.
//
// The encoder is a module of its own (city-snapshot-video.so), the one
// piece of the program that links FFmpeg: city-snapshot loads it only to
// record a video (snapshot/video_module.h), so that a picture maps none of
// FFmpeg's hundred and more libraries. This header is what both sides
// share.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "picture/picture.h"

namespace video {

enum class Container : uint8_t { Mp4, WebM };

// The container an output's name asks for: ".mp4" or ".webm" at its end,
// in any letter case; none for any other name.
inline std::optional<Container> containerOfName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const struct {
    const char* extension;
    Container container;
  } known[] = {{".mp4", Container::Mp4}, {".webm", Container::WebM}};
  for (const auto& entry : known) {
    const std::string extension = entry.extension;
    if (name.size() > extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
      return entry.container;
    }
  }
  return std::nullopt;
}

// Where the container's bytes go. A file can go back over what it wrote
// (an MP4 fills in its index at the end and moves it to the front, a WebM
// its duration and seek table); a stream cannot, so it takes only WebM,
// which streams.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Each throws what the failed write is (sys::WriteFailure).
  virtual void write(const uint8_t* data, size_t size) = 0;
  virtual bool seekable() const = 0;
  // Where seekable only: the next write goes to `offset`.
  virtual void seek(uint64_t offset) = 0;
  // Where seekable only: up to `size` bytes written before, from `offset`;
  // how many were read, 0 at the end.
  virtual size_t readAt(uint8_t* data, size_t size, uint64_t offset) = 0;
};

constexpr uint32_t MaxFramesPerSecond = 240;

// The largest frame FFmpeg opens an encoder for: (width + 128) x
// (height + 128), its margins included, below 2^31 / 8 (16384 x 16128, or
// 16255 x 16255); a picture can be larger.
constexpr uint64_t MaxFrameAreaWithMargins = 268435455;
constexpr int FrameMargin = 128;
constexpr bool frameSizeFits(int width, int height) {
  return static_cast<uint64_t>(width + FrameMargin) * static_cast<uint64_t>(height + FrameMargin) <=
         MaxFrameAreaWithMargins;
}

// A keyframe every this many seconds, where a player can seek to.
constexpr uint32_t SecondsBetweenKeyframes = 2;

struct EncoderDesc {
  int width = 0;   // 1 to cli::MaxImageSide, and frameSizeFits
  int height = 0;
  uint32_t fps = 0;  // 1 to MaxFramesPerSecond
  Container container = Container::WebM;
  // The RGB planes coded without loss, every pixel as drawn: for checking
  // frames and for editing (several times larger, and not every player
  // takes VP9's RGB profile).
  bool lossless = false;
  // The encoder's threads (at least 1). The bytes do not depend on them.
  unsigned threads = 1;
};

class FrameEncoder {
 public:
  virtual ~FrameEncoder() = default;
  // The next frame, the desc's size, rows bottom-up as the GL reads them.
  // Throws what the sink throws, EncoderFailure, std::bad_alloc.
  virtual void addFrame(const Picture& picture) = 0;
  // The frames still in the encoder, then the container's end: the file is
  // whole once the sink has it. Throws as addFrame does.
  virtual void finish() = 0;
};

// FFmpeg lacks the encoder or the container (a build without libvpx), or
// the module cannot be loaded.
class EncoderUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// FFmpeg failed while encoding, other than by the sink or memory.
class EncoderFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The module's entry point, looked up by this name: opens the encoder and
// writes the container's header to `sink`, which must outlive the encoder.
// Throws std::invalid_argument for a desc outside its ranges (or an MP4 to
// a sink that cannot seek), EncoderUnavailable, what the sink throws,
// std::bad_alloc.
using OpenEncoder = FrameEncoder* (*)(const EncoderDesc& desc, ByteSink& sink);
constexpr const char* OpenEncoderName = "cityVideoOpenEncoder";
// The module's version, which must be the tool's own (SAMPLE_VERSION).
using ModuleVersion = const char* (*)();
constexpr const char* ModuleVersionName = "cityVideoModuleVersion";

}  // namespace video
