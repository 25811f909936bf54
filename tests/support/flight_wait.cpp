/*
 * Searches each captured picture for one pixel of exactly the sky's colour; 500 polls without it
 * sleep 5 s, plus the time of the captures.
 */
#include "support/flight_wait.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace test_support {

bool waitForFlight(XDriver& driver, int polls) {
  for (int poll = 0; poll < polls; ++poll) {
    const WindowPicture picture = driver.capture();
    if (std::find(picture.rgb.begin(), picture.rgb.end(), SkyColour) != picture.rgb.end())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace test_support
