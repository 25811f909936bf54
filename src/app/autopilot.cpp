/*
 * Turns key presses into flight state and keeps the flight's clock as a difference of two
 * readings. Each step compares the keys with the last step's, settles who has the camera, then
 * writes the pilot's camera or leaves the caller's alone.
 */
#include "app/autopilot.h"

#include "camera/camera_keys.h"

Autopilot::Autopilot(const City& city, bool flying, double now) : city(city) {
  if (flying) {
    // The camera starts at the start view, which is the flight's start.
    Camera startView;
    start(startView, now);
  }
}

void Autopilot::start(Camera& camera, double now) {
  if (!pilot) pilot = std::make_unique<const Pilot>(city);
  isFlying = true;
  // Backdated by the time already flown: stopped at 12 s and resumed at now = 100, the start
  // becomes 88, so a step at 101 gives 13.
  flightStart = now - flightTime;
  camera = pilot->cameraAt(flightTime);
  pilotsCamera = true;
}

Autopilot::Step Autopilot::step(Camera& camera, const KeyTable& keys, bool dragged, double now) {
  bool takenOver = dragged;
  bool keysMove = dragged;
  for (const char* key = CameraKeyLetters; *key != '\0'; ++key) {
    takenOver = takenOver || pressed(keys, static_cast<uint8_t>(*key));
    keysMove = keysMove || keys.isHeld(static_cast<uint8_t>(*key));
  }
  const bool toggled = pressed(keys, AutopilotKey);
  // Saved only after the last pressed() test, which needs the previous step's keys.
  heldBefore = keys;

  Step step;
  if (isFlying && (toggled || takenOver)) {
    isFlying = false;
  } else if (!isFlying && toggled) {
    start(camera, now);
    step.flightStarted = true;
  }
  if (isFlying) {
    flightTime = now - flightStart;
    camera = pilot->cameraAt(flightTime);
  } else if (keysMove) {
    // The keys (or the pointer) move the camera off the pilot's path.
    pilotsCamera = false;
  }
  step.pilotHasCamera = isFlying;
  return step;
}
