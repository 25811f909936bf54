#include "app/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "gl/gl_api.h"
#include "picture/picture.h"
#include "render/picture_readback.h"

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

// The frame just drawn, over the viewport it was drawn in.
Picture readDrawnFrame(int32_t& width, int32_t& height) {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  width = viewport[2];
  height = viewport[3];
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  Picture picture = readPicture(width, height);
  glPopClientAttrib();
  return picture;
}

// Creates `path` holding `bytes`; never opens a file that exists. Returns
// false with errno set; a file left half written is removed.
bool writeNewFile(const std::string& path, const std::string& bytes) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file < 0) return false;
  int error = 0;
  for (size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t written = write(file, bytes.data() + done, bytes.size() - done);
    if (written > 0) done += static_cast<size_t>(written);
    if (written < 0 && errno != EINTR) error = errno;
    if (written == 0) error = ENOSPC;
  }
  if (close(file) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  unlink(path.c_str());
  errno = error;
  return false;
}

// The first free name, taken; throws std::runtime_error naming the file.
std::string saveUnderFreeName(uint32_t seed, const std::string& png) {
  for (uint32_t number = 1; number != 0; ++number) {
    const std::string name = screenshotName(seed, number);
    if (writeNewFile(name, png)) return name;
    if (errno != EEXIST)
      throw std::runtime_error("cannot write '" + name + "': " + std::strerror(errno));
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
    const Picture picture = readDrawnFrame(frame.width, frame.height);
    const std::string name = saveUnderFreeName(frame.seed, encodePng(picture));
    // Beside the screenshot, not over it.
    const std::string again = name.substr(0, name.size() - 4) + "-snapshot.png";
    std::printf("%s\n%s\n", name.c_str(), snapshotCommand(frame, again).c_str());
    std::fflush(stdout);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "opengl-sample: screenshot: %s\n", error.what());
  }
}
