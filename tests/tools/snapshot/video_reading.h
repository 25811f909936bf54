#pragma once
// A video file decoded for the tests with FFmpeg's own demuxers and
// decoders, independently of how it was written: what its stream says it
// is, and its frames as 8-bit RGB.
#include <cstdint>
#include <string>
#include <vector>

struct DecodedVideo {
  bool ok = false;
  std::string message;  // what failed, when not ok

  std::string container;    // FFmpeg's demuxer: "mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm"
  std::string codec;        // "vp9"
  std::string pixelFormat;  // "yuv420p", "gbrp"
  std::string colourSpace;  // "bt709", "gbr"
  std::string colourRange;  // "tv", "pc"
  std::string primaries;    // "bt709"
  std::string transfer;     // "bt709"
  int width = 0;
  int height = 0;
  int framesPerSecond = 0;  // the stream's average rate, when whole
  // The rate the container's header states (WebM's default duration, the
  // MP4's sample times), before any reader estimates one from the frames'
  // times: what GStreamer's discoverer reports. 0 when none is stated.
  int declaredFramesPerSecond = 0;
  double seconds = 0.0;     // the container's duration; 0 when it has none
  // Per frame, in order: whether it is a keyframe, and its pixels (top row
  // first), converted with the colour space and range the stream is tagged
  // with: exact for RGB.
  std::vector<bool> keyframes;
  std::vector<std::vector<uint8_t>> rgb;
};

DecodedVideo readVideo(const std::string& path);
