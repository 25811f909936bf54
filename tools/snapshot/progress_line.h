#pragma once
// Long work's progress for a person watching: one line on a terminal,
// rewritten in place ("frame 120 of 900, 45.2 frames/s, 17 s left"), and
// nothing where no one watches (standard error not a terminal) or when
// asked for quiet.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace video {

class ProgressLine {
 public:
  // Shown on `stream` when `wanted` and the stream is a terminal.
  ProgressLine(FILE* stream, bool wanted, uint64_t total);
  // Ends the line, so that what follows (a failure's message too) starts a
  // line of its own.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `done` of the total so far; the line is rewritten a few times a second
  // at most, and for the last one. The rate counts from the update of 0.
  void update(uint64_t done);

  bool shown() const { return stream != nullptr; }

 private:
  using Clock = std::chrono::steady_clock;

  FILE* stream;
  uint64_t total;
  Clock::time_point start = Clock::now();
  Clock::time_point lastShown{};
  size_t lastLength = 0;
};

// The line for `done` of `total` after `seconds`: the rate and the time
// left once there is a rate to tell.
std::string progressText(uint64_t done, uint64_t total, double seconds);

}  // namespace video
