#pragma once
// An allocator for test builds only: once armed, an allocation made on one
// of the generation's painter threads (named "city-paint") fails with
// std::bad_alloc, as running out of memory there would. Linked into a
// program, it replaces the global operator new; until armed it only
// allocates.

// The painters' allocations after `allowed` more of them fail.
void armPainterAllocationFailure(long allowed);
// Every allocation succeeds again (as far as memory goes).
void disarmPainterAllocationFailure();
