// The demo's autopilot in memory, step by step on a clock of the test's
// own: who has the camera, when the flight's time runs, and where the
// camera is when the pilot gets it back.
#include "app/autopilot.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/laid_out_city.h"

namespace {

bool sameCamera(const Camera& a, const Camera& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class AutopilotSteps : public ::testing::Test {
 protected:

  // One camera step at `now`, with `down` (key codes) held.
  Autopilot::Step stepAt(Autopilot& autopilot, double now, std::initializer_list<uint8_t> down = {},
                         bool dragged = false) {
    KeyTable keys;
    for (uint8_t code : down) keys.flags[code] = 1;
    return autopilot.step(camera, keys, dragged, now);
  }

  const City* city = test_support::pilotedCity(2026).city.get();
  const Pilot* pilot = test_support::pilotedCity(2026).pilot.get();
  Camera camera;
};

TEST_F(AutopilotSteps, UntilSpaceTheKeysHaveTheCameraAndNothingFlies) {
  Autopilot autopilot(*city, false, 100.0);
  for (double now : {100.0, 101.0, 150.0}) {
    const Autopilot::Step step = stepAt(autopilot, now, {'W', 'L'});
    EXPECT_FALSE(step.pilotHasCamera);
    EXPECT_FALSE(step.flightStarted);
  }
  EXPECT_FALSE(autopilot.flying());
  EXPECT_TRUE(sameCamera(camera, Camera{}));
  EXPECT_FALSE(autopilot.cameraFlightTime().has_value());
}

TEST_F(AutopilotSteps, FromTheStartItFliesByTheClockFromTheStartView) {
  Autopilot autopilot(*city, true, 100.0);
  // The first frame is drawn before any step: the start view is the
  // flight's start.
  EXPECT_EQ(autopilot.cameraFlightTime(), 0.0);
  EXPECT_TRUE(sameCamera(pilot->cameraAt(0.0), Camera{}));
  for (double now : {100.25, 101.0, 160.5}) {
    const Autopilot::Step step = stepAt(autopilot, now);
    EXPECT_TRUE(step.pilotHasCamera);
    EXPECT_FALSE(step.flightStarted);
    EXPECT_EQ(autopilot.cameraFlightTime(), now - 100.0);
    EXPECT_TRUE(sameCamera(camera, pilot->cameraAt(now - 100.0))) << now;
  }
}

TEST_F(AutopilotSteps, SpaceStopsItWhereItIsAndResumesItFromThereAsIfNoTimeHadPassed) {
  Autopilot autopilot(*city, true, 100.0);
  stepAt(autopilot, 110.0);
  // Held over several steps, Space acts once.
  for (double now : {111.0, 112.0, 113.0}) {
    EXPECT_FALSE(stepAt(autopilot, now, {AutopilotKey}).pilotHasCamera);
    EXPECT_TRUE(sameCamera(camera, pilot->cameraAt(10.0))) << now;
    EXPECT_EQ(autopilot.cameraFlightTime(), 10.0);
  }
  stepAt(autopilot, 140.0);
  const Autopilot::Step resumed = stepAt(autopilot, 150.0, {AutopilotKey});
  EXPECT_TRUE(resumed.pilotHasCamera);
  EXPECT_TRUE(resumed.flightStarted);
  EXPECT_TRUE(sameCamera(camera, pilot->cameraAt(10.0)));
  stepAt(autopilot, 152.5);
  EXPECT_EQ(autopilot.cameraFlightTime(), 12.5);
  EXPECT_TRUE(sameCamera(camera, pilot->cameraAt(12.5)));
}

TEST_F(AutopilotSteps, SpaceStartsTheFlightAtItsStart) {
  Autopilot autopilot(*city, false, 0.0);
  stepAt(autopilot, 5.0, {'R'});
  camera.offsetZ = -120.0f;  // moved by the keys meanwhile
  const Autopilot::Step started = stepAt(autopilot, 30.0, {AutopilotKey});
  EXPECT_TRUE(started.flightStarted);
  EXPECT_TRUE(started.pilotHasCamera);
  EXPECT_TRUE(sameCamera(camera, Camera{}));
  stepAt(autopilot, 31.0);
  EXPECT_TRUE(sameCamera(camera, pilot->cameraAt(1.0)));
}

TEST_F(AutopilotSteps, AMoveOrTurnKeyOrADragTakesTheCameraOverAndSpaceGivesItBack) {
  const struct {
    const char* what;
    uint8_t key;
    bool dragged;
  } takeovers[] = {{"W", 'W', false}, {"O", 'O', false}, {"a drag", 0, true}};
  for (const auto& takeover : takeovers) {
    SCOPED_TRACE(takeover.what);
    camera = Camera{};
    Autopilot autopilot(*city, true, 0.0);
    stepAt(autopilot, 20.0);
    const Autopilot::Step taken = takeover.dragged ? stepAt(autopilot, 21.0, {}, true)
                                                   : stepAt(autopilot, 21.0, {takeover.key});
    EXPECT_FALSE(taken.pilotHasCamera);
    EXPECT_FALSE(autopilot.flying());
    // The keys (or the pointer) move it from here: no longer the pilot's.
    EXPECT_FALSE(autopilot.cameraFlightTime().has_value());
    camera.offsetX += 50.0f;
    stepAt(autopilot, 40.0);
    stepAt(autopilot, 41.0, {AutopilotKey});
    EXPECT_TRUE(sameCamera(camera, pilot->cameraAt(20.0)));
    EXPECT_EQ(autopilot.cameraFlightTime(), 20.0);
  }
}

TEST_F(AutopilotSteps, KeysHeldWhileItFliesMoveNothingButTakeItOverOnceItStops) {
  Autopilot autopilot(*city, false, 0.0);
  stepAt(autopilot, 1.0, {'W'});
  // W is still held when Space starts the flight: no press, no take-over.
  EXPECT_TRUE(stepAt(autopilot, 2.0, {'W', AutopilotKey}).pilotHasCamera);
  EXPECT_TRUE(stepAt(autopilot, 3.0, {'W'}).pilotHasCamera);
  EXPECT_EQ(autopilot.cameraFlightTime(), 1.0);
  // Stopped with W still held: the keys move the camera off the path.
  EXPECT_FALSE(stepAt(autopilot, 4.0, {'W', AutopilotKey}).pilotHasCamera);
  EXPECT_FALSE(autopilot.cameraFlightTime().has_value());
}

}  // namespace
