// city-snapshot: one picture of the city of a seed, drawn offscreen by the
// demo's own code and written as PNG, or a video of frames drawn so.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "city/layout_options.h"
#include "cli/arguments.h"
#include "common/tool_main.h"
#include "picture/picture.h"
#include "snapshot/progress_line.h"
#include "snapshot/snapshot.h"
#include "snapshot/video_recording.h"
#include "snapshot/video_sinks.h"
#include "system/output_file.h"
#include "system/standard_descriptors.h"
#include "system/standard_output.h"

namespace {

const char* const ToolName = "city-snapshot";

// A picture or a video is binary: it must go to a file or a pipe, not to a
// screen, and a standard output that was closed cannot take it. `option`
// names what asked for it ("--out -").
void checkStandardOutputTakes(const std::string& option) {
  if (::isatty(STDOUT_FILENO)) {
    throw sys::RefusedTarget(option + ": standard output is a terminal (redirect it to a file or pipe)");
  }
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags == -1 || sys::wasClosedAtStart(STDOUT_FILENO)) {
    throw sys::RefusedTarget(option + ": standard output is closed");
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    throw sys::RefusedTarget(option + ": standard output is open for reading only");
  }
}

void writeToStandardOutput(const std::string& bytes) {
  const int error = sys::writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
  if (error != 0) {
    throw sys::WriteFailure(std::string("cannot write standard output: ") + std::strerror(error));
  }
}

// The frames follow the keys when they are given, and the autopilot
// otherwise.
video::FrameCamera videoCamera(const snapshot::SnapshotOptions& options, const City& city) {
  if (!options.keys.empty()) return video::keyScriptCamera(snapshot::placedCamera(options, city), options.keys);
  return video::pilotCamera(city, options.flightTime.value_or(0.0), options.fps);
}

void writeVideo(const snapshot::SnapshotOptions& options) {
  const bool toStandardOutput = options.video == snapshot::StandardOutputName;
  // Made before the city, so a target that cannot be written is known
  // before the work.
  std::unique_ptr<sys::OutputFile> file;
  std::unique_ptr<video::ByteSink> sink;
  if (toStandardOutput) {
    checkStandardOutputTakes("--video -");
    sink = std::make_unique<video::StandardOutputSink>();
  } else {
    file = std::make_unique<sys::OutputFile>(options.video);
    sink = std::make_unique<video::FileSink>(*file);
  }
  video::RecordingDesc recording;
  recording.seed = tool::seedOrClock(options.seed, toStandardOutput ? stderr : stdout,
                                     layoutArguments(options.layout));
  recording.layout = layoutFor(options.layout);
  recording.size = options.size;
  recording.fps = options.fps;
  recording.frames = snapshot::videoFrames(options);
  // Standard output is a stream: WebM streams, an MP4 has its index at the front.
  recording.container = toStandardOutput ? video::Container::WebM : *video::containerOfName(options.video);
  recording.lossless = options.lossless;
  recording.renderer = options.renderer;
  recording.camera = [&](const City& city) { return videoCamera(options, city); };
  video::ProgressLine progress(stderr, !options.quiet, recording.frames);
  recording.progress = [&](uint64_t drawn) { progress.update(drawn); };
  video::recordVideo(recording, *sink);
  if (file) file->commit();
}

void writePicture(const snapshot::SnapshotOptions& options) {
  const bool toStandardOutput = options.out == snapshot::StandardOutputName;
  // Before the city is generated, not after.
  if (toStandardOutput) {
    checkStandardOutputTakes("--out -");
  } else {
    sys::checkOutputTarget(options.out);
  }
  // The picture's bytes are all that standard output may carry then.
  const uint32_t seed = tool::seedOrClock(options.seed, toStandardOutput ? stderr : stdout,
                                          layoutArguments(options.layout));
  const std::string png = encodePng(snapshot::takeSnapshot(options, seed));
  if (toStandardOutput) {
    writeToStandardOutput(png);
  } else {
    tool::writeOutputFile(options.out, png);
  }
}

int run(int argc, char** argv) {
  snapshot::SnapshotOptions options = snapshot::parseSnapshotOptions(argc, argv);
  if (options.help) {
    std::fputs(snapshot::usageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts(cli::versionLine(ToolName).c_str());
    return 0;
  }
  if (options.video.empty()) {
    writePicture(options);
  } else {
    writeVideo(options);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::runToolMain(ToolName, [&] { return run(argc, argv); });
}
