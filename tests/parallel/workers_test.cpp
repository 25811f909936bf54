// The loop over threads and the count of threads a process may use: every
// task run once whatever the count, the first failure brought back to the
// caller, the count following the CPU affinity as taskset narrows it, and
// the address space each worker takes: its stack, and the malloc arenas.
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "parallel/workers.h"

namespace {

TEST(ParallelFor, RunsEveryTaskOnceWhateverTheWorkerCount) {
  constexpr size_t Tasks = 1000;
  for (unsigned workers : {0u, 1u, 2u, 7u, 64u}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    std::vector<std::atomic<int>> runs(Tasks);
    parallelFor(Tasks, workers, [&](size_t i) { runs[i].fetch_add(1); });
    for (size_t i = 0; i < Tasks; ++i) ASSERT_EQ(runs[i].load(), 1) << i;
  }
  parallelFor(0, 4, [](size_t) { FAIL() << "no task to run"; });
}

// The tasks after the failing one wait until it is failing: a thread that
// took the failing task and was then put aside by a busy machine would
// otherwise let the others run every task before it fails.
TEST(ParallelFor, TheFirstFailureReachesTheCallerAndStopsTheRest) {
  constexpr size_t Tasks = 100000;
  constexpr size_t Failing = 10;
  for (unsigned workers : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    std::atomic<size_t> ran{0};
    std::atomic<bool> failing{false};
    const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    EXPECT_THROW(parallelFor(Tasks, workers,
                             [&](size_t i) {
                               ran.fetch_add(1);
                               if (i == Failing) {
                                 failing.store(true);
                                 throw std::bad_alloc();
                               }
                               while (i > Failing && !failing.load()) {
                                 ASSERT_LT(std::chrono::steady_clock::now(), watchdog)
                                     << "task " << Failing << " never started";
                                 std::this_thread::yield();
                               }
                             }),
                 std::bad_alloc);
    EXPECT_LT(ran.load(), Tasks);
  }
}

// As taskset narrows it: the affinity of the calling thread, which a
// process's threads inherit.
TEST(AvailableWorkers, FollowsTheCoresThisProcessMayRunOn) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> cores;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) cores.push_back(cpu);
  for (size_t allowed : {size_t{1}, size_t{2}, cores.size()}) {
    if (allowed > cores.size()) continue;
    SCOPED_TRACE(std::to_string(allowed) + " cores allowed");
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    for (size_t i = 0; i < allowed; ++i) CPU_SET(cores[i], &narrowed);
    ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
    EXPECT_EQ(availableWorkers(), std::min<unsigned>(static_cast<unsigned>(allowed),
                                                     std::thread::hardware_concurrency()));
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

// The stack a worker runs on, as the thread library reports it.
size_t stackOfAWorker() {
  size_t size = 0;
  WorkerThreads threads;
  threads.start("stack-probe", [&] {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  });
  threads.joinAll();
  return size;
}

TEST(WorkerThreads, RunOnStacksOfTheirSizeNotTheDefaultEightMebibytes) {
  const size_t size = stackOfAWorker();
  EXPECT_GE(size, WorkerStackBytes);
  // The library rounds up by a page or a guard's worth, ThreadSanitizer
  // adds room of its own (about 600 KiB): far from the default 8 MiB.
  EXPECT_LT(size, WorkerStackBytes + 1024 * 1024);
}

// The arenas malloc has made, as malloc_info lists them ("<heap nr=...").
int mallocArenas() {
  char* text = nullptr;
  size_t length = 0;
  FILE* stream = open_memstream(&text, &length);
  if (stream == nullptr) return -1;
  malloc_info(0, stream);
  std::fclose(stream);
  int heaps = 0;
  for (const char* at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at) ++heaps;
  std::free(text);
  return heaps;
}

TEST(WorkerThreads, ShareAFewMallocArenasHoweverManyThereAre) {
  // Many threads, all allocating at once (each waits for the others while
  // holding its block): glibc would give each an arena of its own.
  constexpr unsigned Threads = 32;
  std::mutex mutex;
  std::condition_variable allHolding;
  unsigned holding = 0;
  WorkerThreads threads;
  for (unsigned i = 0; i < Threads; ++i) {
    threads.start("arena-probe", [&] {
      void* block = std::malloc(4096);
      std::unique_lock<std::mutex> lock(mutex);
      ++holding;
      allHolding.notify_all();
      allHolding.wait(lock, [&] { return holding == Threads; });
      lock.unlock();
      std::free(block);
    });
  }
  threads.joinAll();
  // The main arena and the shared ones.
  EXPECT_LE(mallocArenas(), SharedMallocArenas + 1);
}

}  // namespace
