#include "storm_plan.h"

#include <algorithm>
#include <random>
#include <set>

#include "support/x_driver.h"

namespace storm {

using test_support::XDriver;

namespace {

constexpr uint32_t FirstKeycode = 8;  // X key codes run from 8 to 255
constexpr uint32_t KeycodeCount = 248;
constexpr uint32_t MinBurst = 20;
constexpr uint32_t MaxBurst = 300;

// Draws with std::mt19937, whose sequence the standard fixes, reduced by
// plain remainders so that one seed gives one storm everywhere.
class Draws {
 public:
  explicit Draws(uint32_t seed) : engine(seed) {}
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(engine() % n); }
  bool chance(uint32_t percent) { return below(100) < percent; }

  // Mostly small sizes, now and then the extremes, so that the many frames
  // of the storm stay cheap while both ends are reached.
  uint32_t size(uint32_t maxSize) {
    if (chance(5)) return chance(50) ? 1 : maxSize;
    uint32_t span = 1;
    for (uint32_t bits = below(12); bits > 0 && span < maxSize; --bits) span *= 2;
    return 1 + below(span);
  }

 private:
  std::mt19937 engine;
};

class Builder {
 public:
  explicit Builder(const PlanSettings& settings) : settings(settings), draws(settings.seed) {}

  void press(uint8_t keycode) {
    plan.actions.push_back({ActionKind::PressKey, keycode});
    down.insert(keycode);
  }
  void release(uint8_t keycode) {
    plan.actions.push_back({ActionKind::ReleaseKey, keycode});
    down.erase(keycode);
  }
  void resize(uint32_t width, uint32_t height) {
    plan.actions.push_back({ActionKind::Resize, 0, width, height});
    plan.finalWidth = width;
    plan.finalHeight = height;
  }
  void restore() {
    plan.actions.push_back({ActionKind::Restore});
    minimised = false;
  }
  void focusWindow() {
    if (minimised) restore();
    plan.actions.push_back({ActionKind::FocusWindow});
  }

  uint8_t anyKeycode() { return static_cast<uint8_t>(FirstKeycode + draws.below(KeycodeCount)); }

  // A key that is down, other than those kept down on purpose; or any key at
  // all, as a release of a key that is up must be harmless too.
  uint8_t releasableKey(const std::vector<uint8_t>& kept) {
    std::vector<uint8_t> candidates;
    for (uint8_t keycode : down)
      if (std::find(kept.begin(), kept.end(), keycode) == kept.end()) candidates.push_back(keycode);
    if (candidates.empty() || draws.chance(10)) return anyKeycode();
    return candidates[draws.below(static_cast<uint32_t>(candidates.size()))];
  }

  void pointerBurst() {
    const uint32_t count = MinBurst + draws.below(MaxBurst - MinBurst);
    for (uint32_t i = 0; i < count; ++i)
      plan.actions.push_back({ActionKind::MovePointer, 0, draws.below(plan.finalWidth),
                              draws.below(plan.finalHeight)});
  }

  // One random action; focus and minimising only when allowed.
  void randomAction(const std::vector<uint8_t>& kept, bool windowChanges) {
    const uint32_t roll = draws.below(100);
    if (roll < 45) {
      press(anyKeycode());
    } else if (roll < 85) {
      uint8_t keycode = releasableKey(kept);
      if (std::find(kept.begin(), kept.end(), keycode) == kept.end()) release(keycode);
    } else if (roll < 90) {
      const uint32_t width = draws.size(settings.maxSize);
      resize(width, draws.size(settings.maxSize));
    } else if (roll < 92) {
      plan.actions.push_back({ActionKind::AnnounceSize, 0, draws.below(2), draws.below(2)});
    } else if (roll < 93) {
      pointerBurst();
    } else if (windowChanges && roll < 96) {
      if (minimised) {
        restore();
      } else {
        plan.actions.push_back({ActionKind::Minimise});
        minimised = true;
      }
    } else if (windowChanges) {
      if (draws.chance(50))
        plan.actions.push_back({ActionKind::FocusElsewhere});
      else
        focusWindow();
    } else {
      press(anyKeycode());
    }
  }

  void heldPhase() {
    for (uint8_t keycode : settings.longHeldKeys) press(keycode);
    for (uint32_t i = 0; i < settings.heldPhaseActions; ++i)
      randomAction(settings.longHeldKeys, false);
    for (uint8_t keycode : settings.longHeldKeys) release(keycode);
  }

  void freePhase() {
    for (uint32_t i = 0; i < settings.freePhaseActions; ++i) randomAction({}, true);
  }

  void finalPhase() {
    // Everything up, so no modifier makes the kept key a system key, and the
    // server delivers its press (it sends none for a key that is down).
    const std::set<uint8_t> downBefore = down;
    for (uint8_t keycode : downBefore) release(keycode);
    focusWindow();
    std::vector<uint8_t> kept;
    if (!settings.longHeldKeys.empty()) kept.push_back(settings.longHeldKeys.front());
    for (uint8_t keycode : kept) press(keycode);
    for (uint32_t i = 0; i < settings.finalPhaseActions; ++i) randomAction(kept, false);
    const std::set<uint8_t> stillDown = down;
    for (uint8_t keycode : stillDown)
      if (std::find(kept.begin(), kept.end(), keycode) == kept.end()) release(keycode);
    const uint32_t width = draws.size(settings.maxSize);
    resize(width, draws.size(settings.maxSize));
  }

  Plan build() {
    plan.finalWidth = settings.maxSize;
    plan.finalHeight = settings.maxSize;
    heldPhase();
    freePhase();
    finalPhase();
    return plan;
  }

 private:
  const PlanSettings& settings;
  Draws draws;
  Plan plan;
  std::set<uint8_t> down;
  bool minimised = false;
};

}  // namespace

Plan makePlan(const PlanSettings& settings) { return Builder(settings).build(); }

namespace {

// Requests are flushed in slices so that neither our connection's buffer
// nor the server's queue for the program grows without bound.
constexpr size_t ActionsPerSync = 200;

void playOne(const Action& action, XDriver& driver) {
  switch (action.kind) {
    case ActionKind::PressKey: driver.pressKey(static_cast<uint8_t>(action.value)); break;
    case ActionKind::ReleaseKey: driver.releaseKey(static_cast<uint8_t>(action.value)); break;
    case ActionKind::MovePointer:
      driver.movePointer(static_cast<int>(action.width), static_cast<int>(action.height));
      break;
    case ActionKind::Resize: driver.resize(action.width, action.height); break;
    case ActionKind::AnnounceSize: driver.announceSize(action.width, action.height); break;
    case ActionKind::Minimise: driver.minimise(); break;
    case ActionKind::Restore: driver.restore(); break;
    case ActionKind::FocusElsewhere: driver.focusElsewhere(); break;
    case ActionKind::FocusWindow: driver.focusWindow(); break;
  }
}

}  // namespace

void play(const Plan& plan, XDriver& driver) {
  for (size_t i = 0; i < plan.actions.size(); ++i) {
    playOne(plan.actions[i], driver);
    if ((i + 1) % ActionsPerSync == 0) driver.sync();
  }
  driver.sync();
}

}  // namespace storm
