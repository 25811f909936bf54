#pragma once
// The demo's exit report (SAMPLE_EXIT_REPORT) read back from its line:
//   opengl-sample: exit report: frames F; held keys C ...; viewport X Y W H; drawable W H
#include <cstdint>
#include <set>
#include <string>

namespace test_support {

struct ExitReport {
  bool found = false;
  uint64_t frames = 0;
  std::set<uint32_t> heldKeys;
  int viewport[4] = {-1, -1, -1, -1};
  int drawable[2] = {-1, -1};
};

// found stays false when the line is not an exit report.
ExitReport parseExitReport(const std::string& line);

}  // namespace test_support
