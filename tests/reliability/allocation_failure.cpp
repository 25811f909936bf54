/*
 * Replaces the global operator new so that, once armed, a chosen allocation throws std::bad_alloc;
 * the aim and the countdown are shared by all threads.
 */
#include "allocation_failure.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "texture/surface_texture.h"

namespace {

constexpr long Unarmed = -1;
std::atomic<long> allowedAllocations{Unarmed};
std::atomic<FailingAllocations> aimedAt{FailingAllocations::OnPainterThreads};

// Worker threads name themselves before they do anything else.
bool onPainterThread() {
  // Asked once per thread and kept: a thread first checked before it is named counts as no painter
  // for good.
  thread_local const bool painter = [] {
    char name[16] = {};
    return pthread_getname_np(pthread_self(), name, sizeof name) == 0 &&
           std::strcmp(name, "city-paint") == 0;
  }();
  return painter;
}

bool isAimedAt(std::size_t size) {
  if (aimedAt.load(std::memory_order_relaxed) == FailingAllocations::OnPainterThreads)
    return onPainterThread();
  return size == sizeof(SurfacePlanes);
}

}  // namespace

void armAllocationFailure(FailingAllocations which, long allowed) {
  aimedAt.store(which);
  allowedAllocations.store(allowed);
}

void disarmAllocationFailure() { allowedAllocations.store(Unarmed); }

void* operator new(std::size_t size) {
  // Armed with 2, one at a time: two aimed allocations pass, the third takes 0 to -1 and throws,
  // and -1 is Unarmed again.
  if (allowedAllocations.load(std::memory_order_relaxed) != Unarmed && isAimedAt(size) &&
      allowedAllocations.fetch_sub(1) <= 0) {
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would look like exhaustion here.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

// The other forms: support/operator_new_forms.cpp.
