#pragma once
// The model's PNGs made while the city is still being generated: as a
// generation observer the encoder queues each building's four images the
// moment the building is made, and threads of its own encode them
// meanwhile. City generation leaves most cores idle while its one layout
// pass runs, so the encoding costs the export little more than the
// generation alone.
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "city/generation.h"
#include "export/gltf_export.h"
#include "parallel/workers.h"

namespace exporter {

// Images and their PNGs, in the order the images were added.
struct EncodedImages {
  std::vector<TextureImage> images;
  std::vector<std::string> pngs;
};

class TextureEncoder : public GenerationObserver {
 public:
  // Starts `workers` encoding threads (fewer if no more can be made).
  explicit TextureEncoder(unsigned workers = availableWorkers());
  // Stops the threads; what was not encoded is dropped.
  ~TextureEncoder() override;
  TextureEncoder(const TextureEncoder&) = delete;
  TextureEncoder& operator=(const TextureEncoder&) = delete;

  // Queues the building's images (textureImagesOf).
  void buildingMade(Building& building) override;
  void add(const TextureImage& image);

  // Encodes what is left, on the calling thread too, and waits for the
  // threads. Rethrows the first exception an encoding threw. Call it once.
  EncodedImages finish();

 private:
  struct Job {
    TextureImage image;
    std::string png;
  };

  // Takes and encodes jobs until none is left and no more will come, or
  // one has failed.
  void work();
  bool mayStop() const;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Elements stay where they are while more are appended, so each is
  // encoded with the lock released.
  std::deque<Job> jobs_;
  size_t nextJob_ = 0;
  bool closed_ = false;
  std::exception_ptr failure_;
  // Last: the threads go first, while everything they use is still there.
  WorkerThreads threads_;
};

class ModelBuilder;

// The model made as the city is generated: each building's mesh is added and
// its images queued for encoding the moment the generation makes the
// building, on the generation's calling thread, which otherwise mostly
// waits for the painters.
class ModelDuringGeneration : public GenerationObserver {
 public:
  ModelDuringGeneration();
  ~ModelDuringGeneration() override;
  ModelDuringGeneration(const ModelDuringGeneration&) = delete;
  ModelDuringGeneration& operator=(const ModelDuringGeneration&) = delete;

  void buildingMade(Building& building) override;
  // Waits for the PNGs; the whole model, as cityModel makes it from the
  // buildings in the order they were made. Call it once.
  tinygltf::Model finish(const std::string& sceneName);

 private:
  std::unique_ptr<ModelBuilder> builder_;
  size_t buildings_ = 0;
  // Last: its threads stop first.
  TextureEncoder encoder_;
};

}  // namespace exporter
