#include "city/parallel_generation.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

#include "building/building.h"
#include "parallel/workers.h"

namespace {

// One surface to paint, and the building field its record goes to.
struct SurfaceJob {
  Building* building;
  std::unique_ptr<SurfaceTexture> Building::*texture;
  SurfaceRecipe recipe;
  bool painted = false;
};

// What the observer hears next: a building (its cap's job, the side's
// after it) or, with no building, a progress step.
struct Step {
  Building* building;
  size_t capJob;
  float fraction;
};

// Ends the layout pass early from inside it, once the run has failed
// elsewhere.
struct LayoutStopped {};

// How far the painters may run ahead of the observer: surfaces painted but
// not yet handed on wait in memory (80 KB of planes each), and the observer
// (the GL's uploads) takes them one building at a time. Eight buildings
// keep every painter of a large machine busy while the GL works, yet bound
// the planes in waiting to some 1.3 MB whatever the number of cores.
constexpr size_t SurfacesPaintedAhead = 16;

// The state the layout pass, the painters and the calling thread share, all
// of it under one lock: a city hands on 1,104 surfaces and 736 steps, so the
// lock is taken a few thousand times in all.
class Pipeline : public GenerationObserver, public DeferredPainting {
 public:
  // The layout pass's side.
  void buildingLaidOut(Building& building, const BuildingSurfaces& surfaces) override {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      if (stopping()) throw LayoutStopped{};
      steps.push_back({&building, jobs.size(), 0.0f});
      jobs.push_back({&building, &Building::capTexture, surfaces.cap});
      jobs.push_back({&building, &Building::sideTexture, surfaces.side});
    }
    jobAdded.notify_one();
    jobAdded.notify_one();
    changed.notify_one();
  }

  void progressReached(float fraction) override {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      if (stopping()) throw LayoutStopped{};
      steps.push_back({nullptr, 0, fraction});
    }
    changed.notify_one();
  }

  void layOutCity(const LayOut& layOut, Generation& generation) {
    try {
      layOut(generation);
    } catch (const LayoutStopped&) {
      // The failure that stopped it is already kept.
    } catch (...) {
      fail(std::current_exception());
    }
    {
      const std::lock_guard<std::mutex> lock(mutex);
      layoutDone = true;
    }
    jobAdded.notify_all();
    changed.notify_one();
  }

  // A painter thread's body.
  void paint() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      jobAdded.wait(lock, [&] { return stopping() || mayClaim() || finished(); });
      if (stopping() || finished()) return;
      paintClaimed(lock);
      if (stopping()) return;
    }
  }

  // The calling thread's part: every step to the observer, in order. Ends
  // early when anything failed.
  void deliver(GenerationObserver& observer) {
    for (size_t next = 0;; ++next) {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return stopping() || next < steps.size() || layoutDone; });
      if (stopping() || next == steps.size()) return;
      const Step step = steps[next];
      if (step.building) {
        if (!waitForPainted(lock, step.capJob) || !waitForPainted(lock, step.capJob + 1)) return;
        lock.unlock();
        observer.buildingMade(*step.building);
        handedOn(step.capJob + 2);
      } else {
        lock.unlock();
        observer.progressReached(step.fraction);
      }
    }
  }

  // Stops every thread at its next look at the shared state.
  void stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      stopped = true;
    }
    jobAdded.notify_all();
    changed.notify_all();
  }

  void rethrowFailure() {
    if (failure) std::rethrow_exception(failure);
  }

 private:
  bool stopping() const { return stopped || failure; }
  // A painter may take the next job: there is one, and not too far ahead.
  bool mayClaim() const {
    return claimed < jobs.size() && claimed < delivered + SurfacesPaintedAhead;
  }
  // Nothing is left to take, nor will be.
  bool finished() const { return layoutDone && claimed == jobs.size(); }

  // The observer has had every surface below `surfaces`: the painters may
  // move on.
  void handedOn(size_t surfaces) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      delivered = surfaces;
    }
    jobAdded.notify_all();
  }

  void fail(std::exception_ptr error) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      if (!failure) failure = error;
    }
    jobAdded.notify_all();
    changed.notify_all();
  }

  // Paints the first job nobody has taken, the lock released meanwhile.
  void paintClaimed(std::unique_lock<std::mutex>& lock) {
    SurfaceJob& job = jobs[claimed++];
    lock.unlock();
    std::unique_ptr<SurfaceTexture> texture;
    try {
      texture = paintRecipe(job.recipe);
    } catch (...) {
      fail(std::current_exception());
      lock.lock();
      return;
    }
    lock.lock();
    job.building->*job.texture = std::move(texture);
    job.painted = true;
    changed.notify_one();
  }

  // Waits for a job to be painted, painting it (and any untaken job before
  // it) here rather than waiting idle. False when the run stopped.
  bool waitForPainted(std::unique_lock<std::mutex>& lock, size_t index) {
    while (!stopping() && !jobs[index].painted) {
      if (claimed <= index) {
        paintClaimed(lock);
      } else {
        changed.wait(lock);
      }
    }
    return !stopping();
  }

  std::mutex mutex;
  // Painters wait here for jobs; the calling thread waits on `changed`.
  std::condition_variable jobAdded;
  std::condition_variable changed;
  // Deques: an element stays where it is while later ones are added, so a
  // painter works on its job with the lock released.
  std::deque<SurfaceJob> jobs;
  std::deque<Step> steps;
  size_t claimed = 0;
  // Surfaces whose building the observer has had.
  size_t delivered = 0;
  bool layoutDone = false;
  bool stopped = false;
  std::exception_ptr failure;
};

void startPainters(WorkerThreads& threads, Pipeline& pipeline, unsigned painters) {
  try {
    for (unsigned i = 0; i < painters; ++i) threads.start("city-paint", [&] { pipeline.paint(); });
  } catch (const std::system_error&) {
    // Fewer painters: the calling thread paints whatever nobody takes.
  }
}

}  // namespace

void generateInParallel(Generation& generation, const LayOut& layOut, unsigned painters) {
  Pipeline pipeline;
  Generation layout(generation.random, pipeline);
  layout.deferred = &pipeline;
  WorkerThreads threads;
  try {
    threads.start("city-layout", [&] { pipeline.layOutCity(layOut, layout); });
  } catch (const std::system_error&) {
    layOut(generation);
    return;
  }
  startPainters(threads, pipeline, painters);
  try {
    pipeline.deliver(generation.observer);
  } catch (...) {
    pipeline.stop();
    threads.joinAll();
    throw;
  }
  pipeline.stop();
  threads.joinAll();
  pipeline.rethrowFailure();
  generation.random = layout.random;
}
