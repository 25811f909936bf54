#pragma once
// How many threads the work of one run is spread over, and the threads
// themselves.
#include <pthread.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

// A worker's stack: what the painting and the encoding use (they run whole
// under `ulimit -s 32`) with room to spare, instead of the 8 MiB of address
// space each thread gets by default (RLIMIT_STACK).
constexpr size_t WorkerStackBytes = 256 * 1024;

// The malloc arenas that all threads share at most. glibc would make one
// per thread, up to eight per core, each reserving 64 MiB of address space:
// 1.1 GB on 15 cores for a run whose resident memory is under 200 MB, so a
// limit on address space (ulimit -v) near its real need failed. Four keep
// the threads from queueing on one lock.
constexpr int SharedMallocArenas = 4;

// A thread start refused for want of room under the user's limit of
// threads (RLIMIT_NPROC: EAGAIN) is tried this many times in all, a pause
// apart. The kernel counts a thread against the limit until it has
// released it, a moment after pthread_join returns, so a start just after
// a join (the video's encoder after the generation's painters) can be
// refused where one a few milliseconds later is not. At most 200 ms in
// all where the limit really is reached.
constexpr int ThreadStartAttempts = 40;
constexpr std::chrono::milliseconds ThreadStartPause{5};

// Starts a thread running run(argument) on a stack of stackBytes, trying
// again as above when it is refused for the limit: 0, or pthread_create's
// (or the attributes') error number, the thread not started. Every thread
// the programs start themselves starts here.
int startThread(pthread_t& thread, size_t stackBytes, void* (*run)(void*), void* argument);

// Caps the process's malloc arenas at SharedMallocArenas, for its threads
// and those its libraries start (Mesa's llvmpipe makes one per core): call
// before any thread is made. Once; later calls do nothing.
void shareMallocArenas();

// The cores this process may run on: its CPU affinity (taskset narrows it),
// never more than std::thread::hardware_concurrency(), at least 1.
unsigned availableWorkers();

// Threads that each run one body and are all joined when the object goes,
// also when an exception leaves the scope that started them.
class WorkerThreads {
 public:
  WorkerThreads() = default;
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  ~WorkerThreads() { joinAll(); }

  // Starts a thread named `name` (at most 15 characters, as top and gdb show
  // it) running `body`, on a stack of WorkerStackBytes; the first one caps
  // the process's malloc arenas at SharedMallocArenas. An exception that
  // leaves `body` ends the process (std::terminate), as for std::thread.
  // Throws std::system_error when no thread can be made.
  void start(const char* name, std::function<void()> body);
  void joinAll();
  size_t size() const { return threads.size(); }

 private:
  std::vector<pthread_t> threads;
};

// Runs task(i) once for every i below count, spread over `workers` threads
// (the calling one among them), in no set order. Returns when all are done;
// the first exception a task threw is rethrown here, after every thread has
// stopped taking tasks.
void parallelFor(size_t count, unsigned workers, const std::function<void(size_t)>& task);
