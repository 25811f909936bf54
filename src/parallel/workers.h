#pragma once
// How many threads the work of one run is spread over, and the threads
// themselves.
#include <functional>
#include <thread>
#include <vector>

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
  // it) running `body`. Throws std::system_error when no thread can be made.
  void start(const char* name, std::function<void()> body);
  void joinAll();
  size_t size() const { return threads.size(); }

 private:
  std::vector<std::thread> threads;
};

// Runs task(i) once for every i below count, spread over `workers` threads
// (the calling one among them), in no set order. Returns when all are done;
// the first exception a task threw is rethrown here, after every thread has
// stopped taking tasks.
void parallelFor(size_t count, unsigned workers, const std::function<void(size_t)>& task);
