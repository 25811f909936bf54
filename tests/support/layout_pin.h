#pragma once
// The layout that the tests pinning the city were written for: those that
// know where a street or an open block lies, or how many lots of a kind a
// seed's city has. Each such test checks it first, so that a contributor who
// changes a layout constant is told which test describes the old layout
// instead of meeting an index out of range. docs/testing.md lists them;
// change this with them when a constant is meant to change.
#include <gtest/gtest.h>

#include <cstdint>

#include "city/city.h"

namespace test_support {

struct PinnedLayout {
  int32_t avenueCount = 6;
  int32_t avenueSegments = 5;
  int32_t ringStreetsPerWedge = 4;
  int32_t crossStreetsPerRingBlock = 3;
  int32_t lanesPerCrossBlock = 2;
  int32_t lotSplitsPerLaneBlock = 1;
  float innerRadius = 64.0f;
  float outerRadius = 800.0f;
  float jitterBase = 16.0f;
  int32_t buildingCount = 552;
};

inline ::testing::AssertionResult hasPinnedLayout(const LayoutParams& layout) {
  const PinnedLayout pin;
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  bool differs = false;
  const auto compare = [&](const char* name, double pinned, double actual) {
    if (pinned == actual) return;
    if (!differs) result = ::testing::AssertionFailure()
                           << "this test describes the layout it was written for "
                              "(test_support::PinnedLayout; docs/testing.md lists the tests "
                              "that pin the layout), and the city's differs:";
    differs = true;
    result << " " << name << " is " << actual << ", not " << pinned << ";";
  };
  compare("avenueCount", pin.avenueCount, layout.avenueCount);
  compare("avenueSegments()", pin.avenueSegments, layout.avenueSegments());
  compare("ringStreetsPerWedge", pin.ringStreetsPerWedge, layout.ringStreetsPerWedge);
  compare("crossStreetsPerRingBlock", pin.crossStreetsPerRingBlock,
          layout.crossStreetsPerRingBlock);
  compare("lanesPerCrossBlock", pin.lanesPerCrossBlock, layout.lanesPerCrossBlock);
  compare("lotSplitsPerLaneBlock", pin.lotSplitsPerLaneBlock, layout.lotSplitsPerLaneBlock);
  compare("innerRadius", pin.innerRadius, layout.innerRadius);
  compare("outerRadius", pin.outerRadius, layout.outerRadius);
  compare("jitterBase", pin.jitterBase, layout.jitterBase);
  compare("buildingCount()", pin.buildingCount, layout.buildingCount());
  return result;
}

}  // namespace test_support
