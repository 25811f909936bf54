/*
 * Checks how held keys move the city's camera by calling the key step directly, with no window or
 * real key events. A test marks characters as held in a key table the city reads through a
 * pointer, runs a number of passes, then compares the six camera fields. State builds up over
 * passes, so a test that tries several cases restarts the camera before each one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/key_table.h"
#include "city/city.h"

namespace {

struct Camera {
  float offsetX, offsetY, offsetZ, angleX, angleY, angleZ;
};

constexpr Camera Start = {20.0f, 20.0f, -300.0f, 0.0f, 0.0f, 0.0f};

Camera cameraOf(const City& city) {
  return {city.offsetX, city.offsetY, city.offsetZ, city.angleX, city.angleY, city.angleZ};
}

// Compares exactly, with no tolerance, so an unchanged field must keep its very same value. The
// checks don't stop at the first mismatch, and each one names the keys held.
void expectCamera(const Camera& actual, const Camera& expected, const char* keys) {
  EXPECT_EQ(actual.offsetX, expected.offsetX) << keys;
  EXPECT_EQ(actual.offsetY, expected.offsetY) << keys;
  EXPECT_EQ(actual.offsetZ, expected.offsetZ) << keys;
  EXPECT_EQ(actual.angleX, expected.angleX) << keys;
  EXPECT_EQ(actual.angleY, expected.angleY) << keys;
  EXPECT_EQ(actual.angleZ, expected.angleZ) << keys;
}

class CameraKeys : public ::testing::Test {
 protected:
  // Adds to the keys already held. The cast keeps the index from going negative where char is
  // signed.
  void hold(const char* keys) {
    for (const char* key = keys; *key; ++key) table.flags[static_cast<uint8_t>(*key)] = 1;
  }
  void releaseAll() {
    for (uint8_t& flag : table.flags) flag = 0;
  }
  void restart() {
    releaseAll();
    city.offsetX = Start.offsetX;
    city.offsetY = Start.offsetY;
    city.offsetZ = Start.offsetZ;
    city.angleX = city.angleY = city.angleZ = 0.0f;
  }
  void passes(int count) {
    for (int i = 0; i < count; ++i) city.applyCameraKeys();
  }

  // Declared ahead of the city, since members are built in order and the city is handed this
  // table's address.
  KeyTable table;
  City city{nullptr, &table};
};

TEST_F(CameraKeys, StartsAtTheFixedOffsetsWithLevelAngles) {
  expectCamera(cameraOf(city), Start, "none");
  EXPECT_EQ(city.moveStep, 2.0f);
}

// One pass with one key held moves one field by one step; 0.2 rounds to the
// float nearest it.
TEST_F(CameraKeys, EachKeyMovesItsFieldOneStepPerPass) {
  struct Case {
    const char* key;
    Camera expected;
  };
  const float turn = 0.2f;
  const Case cases[] = {
      {"W", {20, 18, -300, 0, 0, 0}},  {"S", {20, 22, -300, 0, 0, 0}},
      {"A", {22, 20, -300, 0, 0, 0}},  {"D", {18, 20, -300, 0, 0, 0}},
      {"R", {20, 20, -302, 0, 0, 0}},  {"F", {20, 20, -298, 0, 0, 0}},
      {"I", {20, 20, -300, 0, -turn, 0}}, {"K", {20, 20, -300, 0, turn, 0}},
      {"J", {20, 20, -300, -turn, 0, 0}}, {"L", {20, 20, -300, turn, 0, 0}},
      {"U", {20, 20, -300, 0, 0, -turn}}, {"O", {20, 20, -300, 0, 0, turn}},
  };
  for (const Case& c : cases) {
    restart();
    hold(c.key);
    passes(1);
    expectCamera(cameraOf(city), c.expected, c.key);
  }
}

// Both keys of a pair act in the same pass. The offsets cancel exactly; an
// angle goes down to the float -0.2 and back up by the double 0.2, which
// leaves it a few billionths below where it was.
TEST_F(CameraKeys, OpposingKeysCancel) {
  hold("WSADRF");
  passes(3);
  expectCamera(cameraOf(city), Start, "WSADRF");

  for (const char* pair : {"IK", "JL", "UO"}) {
    restart();
    hold(pair);
    passes(1);
    const float angles[] = {city.angleX, city.angleY, city.angleZ};
    int moved = 0;
    for (float angle : angles) {
      EXPECT_NEAR(angle, 0.0f, 1e-8f) << pair;
      if (angle != 0.0f) {
        EXPECT_EQ(angle, static_cast<float>(static_cast<double>(-0.2f) + 0.2)) << pair;
        ++moved;
      }
    }
    // The tiny remainder marks the angle a pair worked on: exactly one may differ from zero.
    EXPECT_EQ(moved, 1) << pair;
  }
}

TEST_F(CameraKeys, HeldKeyActsOncePerPassAndStopsWhenReleased) {
  hold("WL");
  passes(450);
  // 450 passes of 2 make 900, exact in float; 450 turns of 0.2 make 90 only nearly, as rounding
  // adds up, hence the tolerance below.
  EXPECT_EQ(city.offsetY, 20.0f - 900.0f);
  EXPECT_NEAR(city.angleX, 90.0f, 1e-3f);
  const Camera held = cameraOf(city);

  releaseAll();
  passes(10);
  expectCamera(cameraOf(city), held, "released");
}

TEST_F(CameraKeys, OtherKeysHaveNoEffect) {
  // Lower-case letters, the arrow keys, digits, space, escape and the rest.
  for (int code = 0; code < 256; ++code) {
    // strchr also finds the terminating zero, so code 0 has to be ruled out separately to count as
    // a non-camera key.
    const bool cameraKey = code < 128 && std::strchr("WSADRFIKJLUO", code) != nullptr && code != 0;
    if (!cameraKey) table.flags[code] = 1;
  }
  passes(5);
  expectCamera(cameraOf(city), Start, "non-camera keys");
}

}  // namespace
