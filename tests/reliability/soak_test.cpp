// A long run of the frame: a generated city drawn over and over in a small
// offscreen drawable while the camera is driven far from its start. Every
// frame must finish without a GL error, and once the GL stack has warmed up
// the process must not grow: the frame allocates nothing.
//
// SAMPLE_SOAK_FRAMES=N runs N frames instead of the default.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "camera/camera.h"
#include "camera/camera_keys.h"
#include "camera/key_table.h"
#include "city/city.h"
#include "render/generation_display.h"
#include "render/gl_api.h"
#include "support/gl_context.h"

namespace {

constexpr uint32_t DefaultFrames = 20000;
constexpr uint32_t WarmUpFrames = 1000;
constexpr uint32_t Seed = 20240607;
// Steps per frame, in degrees and world units: after the default run the
// angles stand near a million degrees and the offsets hundreds of thousands
// of units out, where a float's spacing is coarse.
constexpr double AngleSteps[3] = {50.3, -37.7, 61.1};
constexpr double OffsetSteps[3] = {25.3, -19.9, 7.7};
// Resident memory may move by a few pages as the allocator and the GL stack
// settle; growth by the frame would show as one allocation per frame, at
// least 20,000 of them.
constexpr long ToleratedGrowthKiB = 1024;

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed blocks in quarantine, so resident memory
// grows with every free anywhere in the process.
constexpr bool ResidentMemoryMeaningful = false;
#else
constexpr bool ResidentMemoryMeaningful = true;
#endif

uint32_t framesToRun() {
  const char* text = std::getenv("SAMPLE_SOAK_FRAMES");
  if (!text || !*text) return DefaultFrames;
  return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long sizePages = 0, residentPages = 0;
  statm >> sizePages >> residentPages;
  return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

void stepCamera(Camera& camera) {
  // Formed in double, stored as float, as every camera change is.
  camera.angleX = static_cast<float>(static_cast<double>(camera.angleX) + AngleSteps[0]);
  camera.angleY = static_cast<float>(static_cast<double>(camera.angleY) + AngleSteps[1]);
  camera.angleZ = static_cast<float>(static_cast<double>(camera.angleZ) + AngleSteps[2]);
  camera.offsetX = static_cast<float>(static_cast<double>(camera.offsetX) + OffsetSteps[0]);
  camera.offsetY = static_cast<float>(static_cast<double>(camera.offsetY) + OffsetSteps[1]);
  camera.offsetZ = static_cast<float>(static_cast<double>(camera.offsetZ) + OffsetSteps[2]);
}

TEST(Soak, FramesFarFromTheStartFinishWithoutErrorOrGrowth) {
  const uint32_t frames = framesToRun();
  ASSERT_GT(frames, WarmUpFrames);
  test_support::GlContext context{64, 64};
  GenerationDisplay display(context.renderer(), context.presenter());
  // Owned to the end of the test, as the demo owns its city to the end.
  const std::unique_ptr<City> ownedCity = std::make_unique<City>(Seed, display);
  City& city = *ownedCity;
  context.renderer().cityMade(city);
  Camera camera;
  // Held camera keys go through the demo's own camera on every pass too.
  KeyTable keys;
  for (uint8_t key : {'W', 'D', 'R', 'I', 'L', 'U'}) keys.flags[key] = 1;
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  long residentAfterWarmUp = 0;
  uint32_t framesWithError = 0;
  uint32_t firstErrorFrame = 0;
  GLenum firstError = GL_NO_ERROR;
  for (uint32_t frame = 0; frame < frames; ++frame) {
    context.renderer().drawFrame(city, camera);
    context.present();
    applyCameraKeys(camera, keys);
    stepCamera(camera);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR && framesWithError++ == 0) {
      firstError = error;
      firstErrorFrame = frame;
    }
    if (frame + 1 == WarmUpFrames) {
      glFinish();
      residentAfterWarmUp = residentKiB();
    }
  }
  glFinish();
  const long residentAtEnd = residentKiB();

  EXPECT_EQ(framesWithError, 0u) << "first GL error 0x" << std::hex << firstError << std::dec
                                 << " after frame " << firstErrorFrame;
  // The camera really went far: each frame turned it by more than 50 degrees.
  EXPECT_GT(static_cast<double>(camera.angleX), 50.0 * frames);
  std::cout << "soak: " << frames << " frames; resident " << residentAfterWarmUp << " KiB after "
            << WarmUpFrames << " frames, " << residentAtEnd << " KiB at the end; angles ("
            << camera.angleX << ", " << camera.angleY << ", " << camera.angleZ << ")\n";
  if (ResidentMemoryMeaningful) {
    EXPECT_LE(residentAtEnd - residentAfterWarmUp, ToleratedGrowthKiB);
  }
}

}  // namespace
