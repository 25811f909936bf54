/*
 * Picks the numbers out of one report line by finding its fixed labels, and sets found last, once
 * the whole line has parsed.
 */
#include "support/exit_report_line.h"

#include <cstdio>

namespace test_support {

ExitReport parseExitReport(const std::string& line) {
  ExitReport report;
  const std::string prefix = "opengl-sample: exit report: frames ";
  if (line.rfind(prefix, 0) != 0) return report;
  const size_t keysAt = line.find("; held keys");
  const size_t viewportAt = line.find("; viewport ");
  if (keysAt == std::string::npos || viewportAt == std::string::npos) return report;
  report.frames = std::stoull(line.substr(prefix.size(), keysAt - prefix.size()));
  // 11 is the length of "; held keys", so this keeps the codes with their leading spaces, or
  // nothing when no key is held.
  const std::string keys = line.substr(keysAt + 11, viewportAt - keysAt - 11);
  size_t at = 0;
  while (at < keys.size()) {
    size_t used = 0;
    report.heldKeys.insert(static_cast<uint32_t>(std::stoul(keys.substr(at), &used)));
    // stoul counts the space it skips: in " 97 100" it uses 3 characters, then 4, which ends the
    // loop.
    at += used;
  }
  report.found = std::sscanf(line.c_str() + viewportAt, "; viewport %d %d %d %d; drawable %d %d",
                             &report.viewport[0], &report.viewport[1], &report.viewport[2],
                             &report.viewport[3], &report.drawable[0], &report.drawable[1]) == 6;
  return report;
}

}  // namespace test_support
