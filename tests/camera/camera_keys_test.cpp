#include "camera/camera_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "camera/camera.h"
#include "camera/key_table.h"

namespace {

constexpr Camera Start = {0.0f, 0.0f, 0.0f, 20.0f, 20.0f, -300.0f};

void expectCamera(const Camera& actual, const Camera& expected, const char* keys) {
  EXPECT_EQ(actual.offsetX, expected.offsetX) << keys;
  EXPECT_EQ(actual.offsetY, expected.offsetY) << keys;
  EXPECT_EQ(actual.offsetZ, expected.offsetZ) << keys;
  EXPECT_EQ(actual.angleX, expected.angleX) << keys;
  EXPECT_EQ(actual.angleY, expected.angleY) << keys;
  EXPECT_EQ(actual.angleZ, expected.angleZ) << keys;
  EXPECT_EQ(actual.moveStep, expected.moveStep) << keys;
}

class CameraKeys : public ::testing::Test {
 protected:
  void hold(const char* keys) {
    for (const char* key = keys; *key; ++key) table.flags[static_cast<uint8_t>(*key)] = 1;
  }
  void releaseAll() {
    for (uint8_t& flag : table.flags) flag = 0;
  }
  void restart() {
    releaseAll();
    camera = Camera();
  }
  void passes(int count) {
    for (int i = 0; i < count; ++i) applyCameraKeys(camera, table);
  }

  KeyTable table;
  Camera camera;
};

TEST_F(CameraKeys, StartsAtTheFixedOffsetsWithLevelAnglesAndStepTwo) {
  expectCamera(camera, Start, "none");
  EXPECT_EQ(camera.moveStep, 2.0f);
}

// One pass with one key held moves one field by one step; 0.2 rounds to the
// float nearest it.
TEST_F(CameraKeys, EachKeyMovesItsFieldOneStepPerPass) {
  struct Case {
    const char* key;
    Camera expected;  // angles, then offsets
  };
  const float turn = 0.2f;
  const Case cases[] = {
      {"W", {0, 0, 0, 20, 18, -300}},     {"S", {0, 0, 0, 20, 22, -300}},
      {"A", {0, 0, 0, 22, 20, -300}},     {"D", {0, 0, 0, 18, 20, -300}},
      {"R", {0, 0, 0, 20, 20, -302}},     {"F", {0, 0, 0, 20, 20, -298}},
      {"I", {0, -turn, 0, 20, 20, -300}}, {"K", {0, turn, 0, 20, 20, -300}},
      {"J", {-turn, 0, 0, 20, 20, -300}}, {"L", {turn, 0, 0, 20, 20, -300}},
      {"U", {0, 0, -turn, 20, 20, -300}}, {"O", {0, 0, turn, 20, 20, -300}},
  };
  for (const Case& c : cases) {
    restart();
    hold(c.key);
    passes(1);
    expectCamera(camera, c.expected, c.key);
  }
}

// The step is the camera's own: the offsets move by whatever it holds.
TEST_F(CameraKeys, OffsetsMoveByTheCamerasStep) {
  camera.moveStep = 0.5f;
  hold("WAR");
  passes(4);
  EXPECT_EQ(camera.offsetY, 18.0f);
  EXPECT_EQ(camera.offsetX, 22.0f);
  EXPECT_EQ(camera.offsetZ, -302.0f);
  EXPECT_EQ(camera.moveStep, 0.5f);
}

// Both keys of a pair act in the same pass. The offsets cancel exactly; an
// angle goes down to the float -0.2 and back up by the double 0.2, which
// leaves it a few billionths below where it was.
TEST_F(CameraKeys, OpposingKeysCancel) {
  hold("WSADRF");
  passes(3);
  expectCamera(camera, Start, "WSADRF");

  for (const char* pair : {"IK", "JL", "UO"}) {
    restart();
    hold(pair);
    passes(1);
    const float angles[] = {camera.angleX, camera.angleY, camera.angleZ};
    int moved = 0;
    for (float angle : angles) {
      EXPECT_NEAR(angle, 0.0f, 1e-8f) << pair;
      if (angle != 0.0f) {
        EXPECT_EQ(angle, static_cast<float>(static_cast<double>(-0.2f) + 0.2)) << pair;
        ++moved;
      }
    }
    EXPECT_EQ(moved, 1) << pair;
  }
}

TEST_F(CameraKeys, HeldKeyActsOncePerPassAndStopsWhenReleased) {
  hold("WL");
  passes(450);
  EXPECT_EQ(camera.offsetY, 20.0f - 900.0f);
  EXPECT_NEAR(camera.angleX, 90.0f, 1e-3f);
  const Camera held = camera;

  releaseAll();
  passes(10);
  expectCamera(camera, held, "released");
}

TEST_F(CameraKeys, OtherKeysHaveNoEffect) {
  // Lower-case letters, the arrow keys, digits, space, escape and the rest.
  for (int code = 0; code < 256; ++code) {
    const bool cameraKey = code < 128 && std::strchr("WSADRFIKJLUO", code) != nullptr && code != 0;
    if (!cameraKey) table.flags[code] = 1;
  }
  passes(5);
  expectCamera(camera, Start, "non-camera keys");
}

}  // namespace
