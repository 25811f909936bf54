#include "app/screenshot.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "picture/picture.h"
#include "render/frame.h"
#include "render/picture_readback.h"
#include "system/output_file.h"
#include "system/standard_output.h"

namespace {

namespace fs = std::filesystem;

const char* const SnapshotName = "city-snapshot";
// Where the build tree puts city-snapshot, from the demo's folder there.
const char* const SnapshotInBuildTree = SAMPLE_SNAPSHOT_FROM_DEMO;

bool isProgram(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

// The city-snapshot installed beside the demo or built beside it; empty
// when there is none.
fs::path ownSnapshot(const fs::path& demo) {
  const fs::path folder = demo.parent_path();
  for (const fs::path& candidate : {folder / SnapshotName, folder / SnapshotInBuildTree}) {
    if (isProgram(candidate)) return fs::absolute(candidate).lexically_normal();
  }
  return {};
}

// What a shell finds for the name: the first absolute PATH entry holding a
// program of that name (a relative entry finds another program in every
// folder); empty when none does.
fs::path foundOnPath(const std::string& path) {
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type colon = path.find(':', start);
    const fs::path entry = path.substr(start, colon - start);
    if (entry.is_absolute() && isProgram(entry / SnapshotName)) return entry / SnapshotName;
    if (colon == std::string::npos) return {};
    start = colon + 1;
  }
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, error);
}

// The word as a POSIX shell reads it back: plain when nothing in it is
// special, else in single quotes.
std::string shellWord(const std::string& text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+,:=@%", c) != nullptr;
  });
  if (plain && !text.empty()) return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Nine significant digits tell every float apart, seventeen every double.
constexpr int FloatDigits = 9;
constexpr int DoubleDigits = 17;

std::string exactly(double value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

std::string exactly(float value) { return exactly(static_cast<double>(value), FloatDigits); }

std::string triple(float x, float y, float z) {
  return exactly(x) + "," + exactly(y) + "," + exactly(z);
}

// Bit for bit: -0 and 0 turn the eye vector alike, but print apart.
bool sameFloats(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

// The first free name, taken: a file there is never touched. Throws
// std::runtime_error naming the file.
std::string saveUnderFreeName(uint32_t seed, const std::string& png) {
  for (uint32_t number = 1; number != 0; ++number) {
    const std::string name = screenshotName(seed, number);
    try {
      sys::OutputFile file(name, sys::Existing::Keep);
      file.write(png.data(), png.size());
      file.commit();
      return name;
    } catch (const sys::NameTaken&) {
    }
  }
  throw std::runtime_error("cannot save the screenshot: every name is taken");
}

}  // namespace

std::string screenshotName(uint32_t seed, uint32_t number) {
  return "opengl-sample-" + std::to_string(seed) + "-" + std::to_string(number) + ".png";
}

std::string snapshotProgram(const fs::path& demo, const std::string& path) {
  const fs::path own = ownSnapshot(demo);
  if (own.empty() || sameFile(own, foundOnPath(path))) return SnapshotName;
  return shellWord(own.string());
}

std::string snapshotProgramOfThisDemo() {
  std::error_code error;
  const fs::path demo = fs::read_symlink("/proc/self/exe", error);
  const char* path = std::getenv("PATH");
  return error ? SnapshotName : snapshotProgram(demo, path ? path : "");
}

std::string snapshotCommand(const FrameRecipe& frame, const std::string& program, const std::string& out) {
  const Camera& camera = frame.camera;
  std::string command = program + " --seed " + std::to_string(frame.seed) +
                        frame.layoutArguments + " --size " + std::to_string(frame.width) + "x" +
                        std::to_string(frame.height);
  if (frame.flightTime) {
    command += " --flight-time " + exactly(*frame.flightTime, DoubleDigits);
  } else {
    command += " --offset " + triple(camera.offsetX, camera.offsetY, camera.offsetZ) +
               " --angles " + triple(camera.angleX, camera.angleY, camera.angleZ);
  }
  command += " --frames " + std::to_string(framesThatShow(frame.framesBefore));
  if (frame.anglesBefore) {
    const std::array<float, 3>& before = *frame.anglesBefore;
    command += " --angles-before " + triple(before[0], before[1], before[2]);
  }
  if (frame.renderer != DefaultRenderer) command += " --renderer " + rendererName(frame.renderer);
  return command + " --out " + out;
}

void Screenshots::frameDrawn(const Camera& camera, uint64_t framesBefore,
                             std::optional<double> flightTime) {
  const std::array<float, 3> angles = {camera.angleX, camera.angleY, camera.angleZ};
  if (asked) {
    asked = false;
    FrameRecipe frame;
    frame.seed = seed;
    frame.layoutArguments = layoutArguments;
    frame.camera = camera;
    frame.flightTime = flightTime;
    frame.framesBefore = framesBefore;
    frame.renderer = renderer;
    if (lastAngles && !sameFloats(*lastAngles, angles)) frame.anglesBefore = lastAngles;
    save(frame);
  }
  lastAngles = angles;
}

void Screenshots::save(FrameRecipe frame) {
  try {
    const Picture picture = readDrawnFrame();
    frame.width = picture.width;
    frame.height = picture.height;
    const std::string name = saveUnderFreeName(frame.seed, encodePng(picture));
    // Beside the screenshot, not over it.
    const std::string again = name.substr(0, name.size() - 4) + "-snapshot.png";
    sys::printInformation("opengl-sample", name + "\n" + snapshotCommand(frame, program, again) + "\n");
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "opengl-sample: screenshot: %s\n", error.what());
  }
}
