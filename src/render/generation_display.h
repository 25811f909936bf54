#pragma once
// Generation as the GL shows it: each building's surfaces uploaded and bound
// as soon as the building is made, and a progress screen drawn and presented
// after each lane block. Needs the GL context with the render state set up.
#include <functional>
#include <utility>

#include "city/generation.h"

class GenerationDisplay : public GenerationObserver {
 public:
  // `present` shows a finished progress screen (the window's buffer swap).
  explicit GenerationDisplay(std::function<void()> present) : present(std::move(present)) {}

  void buildingMade(Building& building) override;
  void progressReached(float fraction) override;

 private:
  std::function<void()> present;
};
