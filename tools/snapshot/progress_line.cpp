/*
 * Composes a one-line progress report and rewrites it in place on a terminal. update() throttles
 * by time, has progressText() build the text and pads it over the line before; when unwanted or
 * not on a terminal, the stream is null and nothing is written.
 */
#include "snapshot/progress_line.h"

#include <unistd.h>

#include <cmath>

namespace video {
namespace {

// Often enough to look alive, seldom enough to cost nothing.
constexpr std::chrono::milliseconds ShownEvery{250};

// Rounded up: 59.2 gives 60 and so 1:00, while 64.5 gives 1:05.
std::string timeLeft(double seconds) {
  const auto whole = static_cast<uint64_t>(std::ceil(seconds));
  if (whole < 60) return std::to_string(whole) + " s";
  const uint64_t secondsPart = whole % 60;
  return std::to_string(whole / 60) + ":" + (secondsPart < 10 ? "0" : "") + std::to_string(secondsPart);
}

}  // namespace

std::string progressText(uint64_t done, uint64_t total, double seconds) {
  std::string text = "frame " + std::to_string(done) + " of " + std::to_string(total);
  if (done == 0 || seconds <= 0.0) return text;
  const double rate = static_cast<double>(done) / seconds;
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.1f", rate);
  text += std::string(", ") + figure + " frames/s";
  // With 30 of 90 done in 2 s the rate is 15, so 60 / 15 = 4 s are left.
  if (done < total) text += ", " + timeLeft(static_cast<double>(total - done) / rate) + " left";
  return text;
}

ProgressLine::ProgressLine(FILE* stream, bool wanted, uint64_t total)
    : stream(wanted && ::isatty(::fileno(stream)) ? stream : nullptr), total(total) {}

ProgressLine::~ProgressLine() {
  if (stream != nullptr && lastLength > 0) std::fputc('\n', stream);
}

void ProgressLine::update(uint64_t done) {
  if (stream == nullptr) return;
  const Clock::time_point now = Clock::now();
  // The rate is of the frames, from the first one on.
  if (done == 0) start = now;
  // The first and the last update pass whatever the time.
  if (done != 0 && done < total && now - lastShown < ShownEvery) return;
  lastShown = now;
  const std::string text = progressText(done, total, std::chrono::duration<double>(now - start).count());
  // Spaces over what a longer line before left.
  const std::string blank(lastLength > text.size() ? lastLength - text.size() : 0, ' ');
  std::fprintf(stream, "\r%s%s", text.c_str(), blank.c_str());
  std::fflush(stream);
  // Without the padding, since the blanks leave nothing to cover next time.
  lastLength = text.size();
}

}  // namespace video
