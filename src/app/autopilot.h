#pragma once
// The demo's side of the pilot (flight/pilot.h): whether it flies, the
// flight's own clock, and who has the camera.
//
// Space starts the flight and stops it; a camera key pressed, or a drag of
// the view, takes the camera over from the pilot, which stops. Space gives
// it back: the flight resumes where it stopped, the camera back on the
// pilot's path at that moment of the flight, however the keys moved it
// meanwhile. The flight's time counts only while it flies, so that a pause
// leaves no gap in it. Nothing happens until the flight is first started
// (by Space, or from the start with --autopilot): the keys move the camera
// as ever, and the pilot is not even planned.
#include <cstdint>
#include <memory>
#include <optional>

#include "camera/camera.h"
#include "camera/key_table.h"
#include "city/city.h"
#include "flight/pilot.h"

// The Win32 virtual-key code of Space, which starts and stops the flight.
constexpr uint8_t AutopilotKey = 0x20;

class Autopilot {
 public:
  // `flying`: the flight starts at once, at `now` (seconds of a monotonic
  // clock); the city must outlive the autopilot.
  Autopilot(const City& city, bool flying, double now);

  // What one camera step did.
  struct Step {
    bool pilotHasCamera = false;  // the keys move nothing this step
    bool flightStarted = false;   // it flies from this step on, and did not before
  };

  // The camera step of one pass of the loop, before the keys: Space pressed
  // (down now, not at the last step) starts or stops the flight; a camera
  // key pressed, or `dragged` (the pointer turned the view), takes the
  // camera over. While it flies, the camera is set to the pilot's at the
  // flight's time `now`, and the held keys are to move nothing.
  Step step(Camera& camera, const KeyTable& keys, bool dragged, double now);

  // The flight time whose pilot's camera the camera is, while nothing else
  // has moved it since it was set (in flight, or stopped and left alone);
  // none otherwise.
  std::optional<double> cameraFlightTime() const { return pilotsCamera ? std::optional<double>(flightTime) : std::nullopt; }

  bool flying() const { return isFlying; }

 private:
  void start(Camera& camera, double now);
  bool pressed(const KeyTable& keys, uint8_t code) const { return keys.isHeld(code) && !heldBefore.isHeld(code); }

  const City& city;
  std::unique_ptr<const Pilot> pilot;  // planned when first flown
  bool isFlying = false;
  bool pilotsCamera = false;
  // The flight's time at the last step, and the clock's reading that was
  // its start (for a flight resumed, as if it had never stopped).
  double flightTime = 0.0;
  double flightStart = 0.0;
  KeyTable heldBefore;
};
