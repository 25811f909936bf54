// Generation spread over threads against generation on the calling thread
// alone: the recorded cities for every worker count, the observer's calls in
// the same order on the calling thread with each building's surfaces
// painted by then, and a failure on any thread brought back to the caller.
// Memory only; the GL calls that follow from the observer's are compared by
// the trace recordings (docs/performance.md).
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "building/building.h"
#include "city/city.h"
#include "city/parallel_generation.h"
#include "city_digest.h"
#include "parallel/workers.h"
#include "support/sha256.h"
#include "texture/surface_texture.h"

namespace {

// One, a few, every core, and more threads than cores.
std::vector<unsigned> workerCounts() { return {1, 2, 3, availableWorkers(), 24}; }

TEST(ParallelGeneration, EveryWorkerCountGivesTheRecordedCities) {
  const std::vector<CityDigest> golden = readDigests(GOLDEN_CITIES_FILE);
  ASSERT_FALSE(golden.empty());
  for (const CityDigest& expected : golden) {
    for (unsigned workers : workerCounts()) {
      SCOPED_TRACE("seed " + std::to_string(expected.seed) + ", " + std::to_string(workers) +
                   " workers");
      EXPECT_EQ(formatDigest(digestCity(expected.seed, workers)), formatDigest(expected));
    }
  }
}

// What the observer hears, as text: "building N <planes digest>" or
// "progress <fraction>", and on which thread.
class CallRecorder : public GenerationObserver {
 public:
  void buildingMade(Building& building) override {
    test_support::Sha256 sha;
    bool painted = building.capTexture && building.sideTexture;
    if (painted) {
      for (const SurfaceTexture* surface :
           {building.capTexture.get(), building.sideTexture.get()}) {
        painted = painted && surface->hasPlanes();
        sha.add(surface->colourPlane(), sizeof surface->colourPlane());
        sha.add(surface->normalPlane(), sizeof surface->normalPlane());
      }
    }
    calls.push_back("building " + std::to_string(buildings.size()) + " " +
                    (painted ? sha.hex() : "unpainted"));
    buildings.push_back(&building);
    threads.insert(std::this_thread::get_id());
  }

  void progressReached(float fraction) override {
    calls.push_back("progress " + std::to_string(fraction));
    threads.insert(std::this_thread::get_id());
  }

  std::vector<std::string> calls;
  std::vector<const Building*> buildings;
  std::set<std::thread::id> threads;
};

TEST(ParallelGeneration, TheObserverHearsTheSameCallsInOrderOnTheCallingThread) {
  constexpr uint32_t Seed = 25;
  CallRecorder alone;
  const City cityAlone(Seed, alone, 1);
  for (unsigned workers : workerCounts()) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    CallRecorder spread;
    const City city(Seed, spread, workers);
    EXPECT_EQ(spread.calls, alone.calls);
    std::vector<const Building*> made;
    for (const auto& building : city.buildings) made.push_back(building.get());
    EXPECT_EQ(spread.buildings, made);
    EXPECT_EQ(spread.threads, std::set<std::thread::id>{std::this_thread::get_id()});
  }
}

// A layout of a few lots that then fails as generation can: out of memory.
void failingLayOut(City& city, Generation& generation, int lotsBeforeFailure) {
  for (int lot = 0; lot < lotsBeforeFailure; ++lot) {
    const float x = 100.0f + 20.0f * lot;
    city.addBuilding({x, 100}, {x + 10, 100}, {x + 10, 110}, {x, 110}, 640.0f, generation);
    generation.observer.progressReached(static_cast<float>(lot) / lotsBeforeFailure);
  }
  throw std::bad_alloc();
}

TEST(ParallelGeneration, AFailureOfTheWalkReachesTheCallerAfterEveryThreadStopped) {
  for (int lots : {0, 1, 40}) {
    SCOPED_TRACE(std::to_string(lots) + " lots before the failure");
    City city;
    CallRecorder observer;
    Generation generation(1, observer);
    EXPECT_THROW(generateInParallel(
                     generation, [&](Generation& walk) { failingLayOut(city, walk, lots); }, 4),
                 std::bad_alloc);
    // Whatever was delivered came in order, each building painted.
    for (size_t i = 0; i < observer.buildings.size(); ++i) {
      EXPECT_EQ(observer.buildings[i], city.buildings[i].get());
      EXPECT_EQ(observer.calls[2 * i].find("unpainted"), std::string::npos);
    }
  }
}

// The observer is the GL side: its failure (a lost context, no memory for
// a texture) ends the generation as well.
class FailingObserver : public GenerationObserver {
 public:
  explicit FailingObserver(int buildingsBeforeFailure) : left(buildingsBeforeFailure) {}
  void buildingMade(Building&) override {
    if (left-- == 0) throw std::runtime_error("the observer failed");
  }

 private:
  int left;
};

TEST(ParallelGeneration, AFailureOfTheObserverEndsTheGenerationAndReachesTheCaller) {
  const int last = LayoutParams{}.buildingCount() - 1;
  for (int before : {0, 100, last}) {
    SCOPED_TRACE(std::to_string(before) + " buildings before the failure");
    FailingObserver observer(before);
    EXPECT_THROW(City(1, observer, availableWorkers() + 1), std::runtime_error);
  }
}

}  // namespace
