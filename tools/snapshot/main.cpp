// city-snapshot: one picture of the city of a seed, drawn offscreen by the
// demo's own code and written as PNG.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/arguments.h"
#include "common/tool_main.h"
#include "picture/picture.h"
#include "snapshot/snapshot.h"
#include "system/output_file.h"
#include "system/standard_descriptors.h"
#include "system/standard_output.h"

namespace {

const char* const ToolName = "city-snapshot";

// A picture is binary: it must go to a file or a pipe, not to a screen, and
// a standard output that was closed cannot take it.
void checkStandardOutputTakesPicture() {
  if (::isatty(STDOUT_FILENO)) {
    throw sys::RefusedTarget("--out -: standard output is a terminal (redirect it to a file or pipe)");
  }
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags == -1 || sys::wasClosedAtStart(STDOUT_FILENO)) {
    throw sys::RefusedTarget("--out -: standard output is closed");
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    throw sys::RefusedTarget("--out -: standard output is open for reading only");
  }
}

void writeToStandardOutput(const std::string& bytes) {
  const int error = sys::writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
  if (error != 0) {
    throw sys::WriteFailure(std::string("cannot write standard output: ") + std::strerror(error));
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
  const bool toStandardOutput = options.out == snapshot::StandardOutputName;
  // Before the city is generated, not after.
  if (toStandardOutput) {
    checkStandardOutputTakesPicture();
  } else {
    sys::checkOutputTarget(options.out);
  }
  // The picture's bytes are all that standard output may carry then.
  const uint32_t seed = tool::seedOrClock(options.seed, toStandardOutput ? stderr : stdout);
  const std::string png = encodePng(snapshot::takeSnapshot(options, seed));
  if (toStandardOutput) {
    writeToStandardOutput(png);
  } else {
    tool::writeOutputFile(options.out, png);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::runToolMain(ToolName, [&] { return run(argc, argv); });
}
