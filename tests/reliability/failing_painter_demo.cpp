// Arms the failing allocator in a test build of the demo: painting runs out
// of memory on a painter thread a few dozen surfaces into the city. Only this
// test build has it; the demo has no switch for it.
#include "painter_allocation_failure.h"

namespace {

constexpr long PainterAllocationsBeforeFailure = 60;
const bool armed = (armPainterAllocationFailure(PainterAllocationsBeforeFailure), true);

}  // namespace
