// Arms the failing allocator in a test build of the demo or of the snapshot
// tool. Only the test builds have it; the programs have no switch for it.
// SAMPLE_FAILING_ALLOCATIONS says which: "painters" (a painter thread runs
// out of memory a few dozen surfaces into the city) or "planes" (the planes
// of the 100th surface cannot be had, on whichever thread paints it).
#include <cstdlib>
#include <cstring>

#include "allocation_failure.h"

namespace {

constexpr long PainterAllocationsBeforeFailure = 60;
constexpr long PlanesBeforeFailure = 99;

const bool armed = [] {
  const char* which = std::getenv("SAMPLE_FAILING_ALLOCATIONS");
  if (which && std::strcmp(which, "planes") == 0)
    armAllocationFailure(FailingAllocations::SurfacePlanes, PlanesBeforeFailure);
  else
    armAllocationFailure(FailingAllocations::OnPainterThreads, PainterAllocationsBeforeFailure);
  return true;
}();

}  // namespace
