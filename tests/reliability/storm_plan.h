#pragma once
// A reproducible storm of window-system input: the sequence of actions is
// drawn from a fixed seed, so a failing storm can be replayed exactly.
#include <cstdint>
#include <vector>

namespace test_support {
class XDriver;
}

namespace storm {

enum class ActionKind {
  PressKey,      // value: X key code
  ReleaseKey,    // value: X key code
  MovePointer,   // width, height: position inside the window
  Resize,        // width, height: the new client size (1 x 1 at least)
  AnnounceSize,  // width, height: a ConfigureNotify only (0 x 0 is possible)
  Minimise,
  Restore,
  FocusElsewhere,
  FocusWindow,
};

struct Action {
  ActionKind kind;
  uint32_t value = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

struct Plan {
  std::vector<Action> actions;
  // The last real client size asked for.
  uint32_t finalWidth = 0;
  uint32_t finalHeight = 0;
};

struct PlanSettings {
  uint32_t seed = 1;
  // The storm has three phases: keys held throughout (no focus change), a
  // free-for-all, and a final phase in which only the held keys stay down.
  uint32_t heldPhaseActions = 4000;
  uint32_t freePhaseActions = 4000;
  uint32_t finalPhaseActions = 2000;
  // Keys pressed at the start and kept down through the first phase; the
  // first of them is pressed again for the final phase and kept down.
  std::vector<uint8_t> longHeldKeys;
  uint32_t maxSize = 2048;
};

Plan makePlan(const PlanSettings& settings);

// Plays the plan's actions on the driver's window, in order.
void play(const Plan& plan, test_support::XDriver& driver);

}  // namespace storm
