// --max-fps's schedule on times given to it: no clock, no sleep.
#include "app/frame_pace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using std::chrono::milliseconds;
using sys::MonotonicTime;

constexpr MonotonicTime Start = std::chrono::seconds(1000);

TEST(FramePace, TheIntervalIsASecondOverNRoundedUp) {
  EXPECT_EQ(FramePace(1).interval(), std::chrono::seconds(1));
  EXPECT_EQ(FramePace(50).interval(), milliseconds(20));
  EXPECT_EQ(FramePace(3).interval(), std::chrono::nanoseconds(333'333'334));
  EXPECT_EQ(FramePace(4'294'967'295u).interval(), std::chrono::nanoseconds(1));
}

// Each row: when each frame is asked for (ms after Start, at 50 frames a
// second), and when it may start.
TEST(FramePace, FramesKeepToTheScheduleAndALateOneStartsItAfresh) {
  struct Case {
    const char* name;
    std::vector<int64_t> asked;
    std::vector<int64_t> starts;
  };
  const Case cases[] = {
      {"the first frame at once", {0}, {0}},
      {"a loop faster than the pace waits for each frame", {0, 1, 21, 41}, {0, 20, 40, 60}},
      {"frames slower than the pace never wait", {0, 30, 65, 100}, {0, 30, 65, 100}},
      // Waking 3 ms late does not put the schedule back: the next frame
      // still comes at 40.
      {"an overslept wait is made up by the next", {0, 23, 24}, {0, 23, 40}},
      // A pause of a whole interval or more: no burst to catch up.
      {"after a stall the schedule starts again", {0, 20, 500, 501, 502}, {0, 20, 500, 520, 540}},
  };
  for (const Case& c : cases) {
    FramePace pace(50);
    ASSERT_EQ(c.asked.size(), c.starts.size()) << c.name;
    for (size_t i = 0; i < c.asked.size(); ++i) {
      const MonotonicTime asked = Start + milliseconds(c.asked[i]);
      EXPECT_EQ(pace.frameStart(asked), Start + milliseconds(c.starts[i])) << c.name << ", frame " << i;
    }
  }
}

// Over any second, at most N + 1 frames start (the +1: a second's window
// can hold both ends), however unevenly the frames take and the sleeps wake.
TEST(FramePace, NeverMoreThanNPlusOneFramesInAnySecond) {
  constexpr uint32_t Rate = 60;
  FramePace pace(Rate);
  std::vector<MonotonicTime> starts;
  MonotonicTime asked = Start;
  for (int frame = 0; frame < 2000; ++frame) {
    // Mostly 0 to 9 ms, far faster than the pace; every 50th frame 40 ms.
    const milliseconds drawing(frame % 50 == 49 ? 40 : frame * 7 % 10);
    const milliseconds oversleep(frame * 3 % 5);  // 0 to 4 ms
    const MonotonicTime started = pace.frameStart(asked) + oversleep;
    starts.push_back(started);
    asked = started + drawing;
  }
  for (size_t first = 0; first < starts.size(); ++first) {
    size_t inSecond = 0;
    while (first + inSecond < starts.size() &&
           starts[first + inSecond] < starts[first] + std::chrono::seconds(1))
      ++inSecond;
    ASSERT_LE(inSecond, Rate + 1) << "from frame " << first;
  }
}

}  // namespace
