#include "app/screenshot.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "picture/picture.h"
#include "render/picture_readback.h"
#include "system/output_file.h"
#include "system/standard_output.h"

namespace {

// Nine significant digits tell every float apart.
std::string exactly(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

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

std::string snapshotCommand(const FrameRecipe& frame, const std::string& out) {
  const Camera& camera = frame.camera;
  std::string command = "city-snapshot --seed " + std::to_string(frame.seed) + " --size " +
                        std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                        " --offset " + triple(camera.offsetX, camera.offsetY, camera.offsetZ) +
                        " --angles " + triple(camera.angleX, camera.angleY, camera.angleZ) +
                        " --frames " + std::to_string(frame.framesBefore);
  if (frame.anglesBefore) {
    const std::array<float, 3>& before = *frame.anglesBefore;
    command += " --angles-before " + triple(before[0], before[1], before[2]);
  }
  return command + " --out " + out;
}

void Screenshots::frameDrawn(const Camera& camera, uint64_t framesBefore) {
  const std::array<float, 3> angles = {camera.angleX, camera.angleY, camera.angleZ};
  if (asked) {
    asked = false;
    FrameRecipe frame;
    frame.seed = seed;
    frame.camera = camera;
    frame.framesBefore = framesBefore;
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
    sys::printInformation("opengl-sample", name + "\n" + snapshotCommand(frame, again) + "\n");
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "opengl-sample: screenshot: %s\n", error.what());
  }
}
