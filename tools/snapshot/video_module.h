#pragma once
// The video encoder, loaded from its module (video/video_encoder.h) when
// a video is asked for and not before.
#include <memory>
#include <string>

#include "video/video_encoder.h"

namespace video {

// Where the module is: beside this program's executable (the build tree),
// else where the install puts it (lib/opengl-sample, reached from the
// executable's bin folder).
std::string defaultModulePath();

// Loads the module at `modulePath` (it stays loaded) and opens an encoder
// of it. Throws EncoderUnavailable with one line when the module
// or FFmpeg's libraries cannot be loaded or are of another version, and
// what the module's OpenEncoder throws.
std::unique_ptr<FrameEncoder> openEncoder(const EncoderDesc& desc, ByteSink& sink,
                                          const std::string& modulePath = defaultModulePath());

}  // namespace video
