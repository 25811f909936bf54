#pragma once
// An allocator for test builds only: once armed, the allocations it is aimed
// at fail with std::bad_alloc, as running out of memory there would. Linked
// into a program with support/operator_new_forms.cpp, it replaces the global
// operator new; until armed it only allocates.
#include <cstddef>

enum class FailingAllocations {
  // Any allocation on one of the generation's painter threads ("city-paint").
  OnPainterThreads,
  // A surface's planes, on whichever thread paints it: the city's largest
  // allocations and its own, never the GL's.
  SurfacePlanes,
};

// The aimed-at allocations after `allowed` more of them fail.
void armAllocationFailure(FailingAllocations which, long allowed);
// Every allocation succeeds again (as far as memory goes).
void disarmAllocationFailure();
