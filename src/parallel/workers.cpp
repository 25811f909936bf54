/*
 * Starts threads with small stacks and spreads indexed work over them. parallelFor keeps one
 * TaskRun on its own stack; the calling thread and its helpers draw indices from a shared atomic
 * counter until it runs out or a task fails. The helpers are joined before the kept failure is
 * read and rethrown.
 */
#include "parallel/workers.h"

#include <errno.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

unsigned availableWorkers() {
  unsigned cores = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const unsigned affinity = static_cast<unsigned>(CPU_COUNT(&allowed));
    // hardware_concurrency() may return 0 for unknown, which std::min would keep; then the
    // affinity count stands alone. 16 cores narrowed to 4 by taskset give 4.
    cores = cores == 0 ? affinity : std::min(cores, affinity);
  }
  return std::max(cores, 1u);
}

namespace {

struct WorkerStart {
  const char* name;
  std::function<void()> body;
};

void* runWorker(void* argument) {
  const std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(argument));
  // Named before it does anything, for top, perf and debuggers; a name
  // that does not take is no error.
  pthread_setname_np(pthread_self(), start->name);
  try {
    start->body();
  } catch (...) {
    std::terminate();
  }
  return nullptr;
}

// Throws std::system_error for an error number of the pthread calls.
void check(int error, const char* what) {
  if (error != 0) throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

void shareMallocArenas() {
  static std::once_flag capped;
  std::call_once(capped, [] { mallopt(M_ARENA_MAX, SharedMallocArenas); });
}

int startThread(pthread_t& thread, size_t stackBytes, void* (*run)(void*), void* argument) {
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error != 0) return error;
  error = pthread_attr_setstacksize(&attributes, stackBytes);
  for (int attempt = 1; error == 0; ++attempt) {
    error = pthread_create(&thread, &attributes, run, argument);
    if (error != EAGAIN || attempt == ThreadStartAttempts) break;
    std::this_thread::sleep_for(ThreadStartPause);
    // Cleared so the loop condition admits another attempt; the last EAGAIN leaves by the break
    // and is returned. 40 attempts make 39 pauses, 195 ms.
    error = 0;
  }
  pthread_attr_destroy(&attributes);
  return error;
}

void WorkerThreads::start(const char* name, std::function<void()> body) {
  shareMallocArenas();
  // Room is made first, so push_back cannot throw once the thread runs and leave it unjoined.
  threads.reserve(threads.size() + 1);
  auto start = std::make_unique<WorkerStart>(WorkerStart{name, std::move(body)});
  pthread_t thread;
  check(startThread(thread, WorkerStackBytes, runWorker, start.get()), "cannot start a thread");
  // The running thread owns the block now and frees it in runWorker; had check thrown, the
  // unique_ptr would have freed it.
  start.release();
  threads.push_back(thread);
}

void WorkerThreads::joinAll() {
  for (pthread_t thread : threads) pthread_join(thread, nullptr);
  threads.clear();
}

namespace {

// Tasks handed out one index at a time; the first failure stops the rest.
class TaskRun {
 public:
  TaskRun(size_t count, const std::function<void(size_t)>& task) : count(count), task(task) {}

  void work() {
    for (;;) {
      if (failed.load(std::memory_order_relaxed)) return;
      // Each index goes to exactly one thread. The counter passes count by at most one per thread:
      // 3 tasks on 2 threads can leave it at 5.
      const size_t index = next.fetch_add(1, std::memory_order_relaxed);
      if (index >= count) return;
      try {
        task(index);
      } catch (...) {
        keepFirstFailure(std::current_exception());
        return;
      }
    }
  }

  void rethrowFailure() {
    if (failure) std::rethrow_exception(failure);
  }

 private:
  void keepFirstFailure(std::exception_ptr error) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!failure) failure = error;
    failed.store(true, std::memory_order_relaxed);
  }

  const size_t count;
  const std::function<void(size_t)>& task;
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::exception_ptr failure;
};

}  // namespace

void parallelFor(size_t count, unsigned workers, const std::function<void(size_t)>& task) {
  TaskRun run(count, task);
  {
    // The inner scope joins the helpers, which hold a reference to `run`, before `failure` is read
    // without the lock.
    WorkerThreads helpers;
    const size_t wanted = std::min<size_t>(workers, count);
    try {
      // Counts from 1 because the caller is a worker too: 4 workers and 3 tasks start 2 helpers.
      for (size_t i = 1; i < wanted; ++i) helpers.start("parallel-for", [&] { run.work(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for: the ones there, and this one, do it all.
    }
    run.work();
  }
  run.rethrowFailure();
}
