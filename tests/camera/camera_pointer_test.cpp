#include "camera/camera_pointer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "camera/camera.h"

namespace {

// Each row: what the pointer did across a client area, and the camera it
// leaves from the start camera.
TEST(CameraPointer, DragsTurnHalfATurnAcrossTheWindowAndNotchesMoveTenSteps) {
  struct Case {
    const char* name;
    PointerInput pointer;
    int32_t width, height;
    float angleX, angleY, offsetZ;
  };
  const Case cases[] = {
      {"right across the window", {800, 0, 0}, 800, 600, 0.0f, -180.0f, -300.0f},
      {"left across half of it", {-400, 0, 0}, 800, 600, 0.0f, 90.0f, -300.0f},
      {"down across the window", {0, 600, 0}, 800, 600, -180.0f, 0.0f, -300.0f},
      {"up a third of it", {0, -200, 0}, 800, 600, 60.0f, 0.0f, -300.0f},
      {"across a fullscreen desktop", {1920, 1080, 0}, 1920, 1080, -180.0f, -180.0f, -300.0f},
      {"one pixel of 800", {1, 0, 0}, 800, 600, 0.0f, static_cast<float>(-180.0 / 800), -300.0f},
      {"a window shrunk to nothing turns nothing", {50, 50, 0}, 0, 0, 0.0f, 0.0f, -300.0f},
      {"three notches up bring it nearer", {0, 0, 3}, 800, 600, 0.0f, 0.0f, -240.0f},
      {"a notch down takes it away", {0, 0, -1}, 800, 600, 0.0f, 0.0f, -320.0f},
      {"a drag and the wheel at once", {-80, 60, 2}, 800, 600, -18.0f, 18.0f, -260.0f},
  };
  for (const Case& c : cases) {
    Camera camera;
    PointerInput pointer = c.pointer;
    applyCameraPointer(camera, pointer, c.width, c.height);
    EXPECT_EQ(camera.angleX, c.angleX) << c.name;
    EXPECT_EQ(camera.angleY, c.angleY) << c.name;
    EXPECT_EQ(camera.angleZ, 0.0f) << c.name;
    EXPECT_EQ(camera.offsetX, 20.0f) << c.name;
    EXPECT_EQ(camera.offsetY, 20.0f) << c.name;
    EXPECT_EQ(camera.offsetZ, c.offsetZ) << c.name;
    EXPECT_FALSE(pointer.any()) << c.name << ": taken once";
  }
}

// By pixels, not by frames: one drag taken in one pass or a pixel a pass
// turns the view as far (to the float roundings of the passes).
TEST(CameraPointer, ADragTurnsAsFarWhateverThePassesItIsTakenIn) {
  Camera once;
  PointerInput all{333, -123, 0};
  applyCameraPointer(once, all, 800, 600);
  Camera byPixels;
  for (int pixel = 0; pixel < 333; ++pixel) {
    PointerInput one{1, pixel < 123 ? -1 : 0, 0};
    applyCameraPointer(byPixels, one, 800, 600);
  }
  EXPECT_NEAR(byPixels.angleY, once.angleY, 1e-3);
  EXPECT_NEAR(byPixels.angleX, once.angleX, 1e-3);
  EXPECT_NEAR(once.angleY, -333 * 180.0 / 800, 1e-5);
  EXPECT_NEAR(once.angleX, 123 * 180.0 / 600, 1e-5);
}

// Nothing done, nothing moved, -0 included: the camera the keys left is
// what the frame and F12's command see.
TEST(CameraPointer, NothingDoneLeavesTheCameraBitForBit) {
  Camera camera;
  camera.angleX = -0.0f;
  camera.angleY = 14.399991f;
  PointerInput pointer;
  EXPECT_FALSE(pointer.any());
  applyCameraPointer(camera, pointer, 800, 600);
  EXPECT_TRUE(std::signbit(camera.angleX));
  EXPECT_EQ(camera.angleY, 14.399991f);
  EXPECT_EQ(camera.offsetZ, -300.0f);
}

}  // namespace
