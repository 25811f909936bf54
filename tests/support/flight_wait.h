#pragma once
// Waiting for the demo's flight: its generation is over and its loop takes
// events once the window shows the sky, which no progress screen has.
#include "support/x_driver.h"

namespace test_support {

// The sky's colour as the window shows it (0.4, 0.6, 0.9 in 8 bits).
constexpr uint32_t SkyColour = 0x6699E6;

// Polls the window's picture (10 ms apart) until it shows the sky; false if
// it does not within `polls`.
bool waitForFlight(XDriver& driver, int polls);

}  // namespace test_support
