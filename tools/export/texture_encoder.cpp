/*
 * Encodes textures to PNG on worker threads while images are still being added. One mutex guards
 * the queue, the next index, the closed flag and the failure; jobs are taken under it and encoded
 * without it. finish() closes the queue, helps to empty it and returns the results in the order
 * added.
 */
#include "export/texture_encoder.h"

#include <system_error>
#include <utility>

namespace exporter {

TextureEncoder::TextureEncoder(unsigned workers) {
  try {
    for (unsigned i = 0; i < workers; ++i) threads_.start("png-encoding", [this] { work(); });
  } catch (const std::system_error&) {
    // Fewer threads: the ones there, and finish() on the calling thread, do it all.
  }
}

TextureEncoder::~TextureEncoder() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    // Nothing more is taken: the threads end after the image they encode.
    nextJob_ = jobs_.size();
  }
  changed_.notify_all();
  threads_.joinAll();
}

void TextureEncoder::buildingMade(Building& building) {
  for (const TextureImage& image : textureImagesOf(building)) add(image);
}

void TextureEncoder::add(const TextureImage& image) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({image, {}});
  }
  changed_.notify_one();
}

bool TextureEncoder::mayStop() const { return failure_ || (closed_ && nextJob_ == jobs_.size()); }

void TextureEncoder::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return mayStop() || nextJob_ < jobs_.size(); });
    if (mayStop()) return;
    // Advancing the index under the lock gives each job to one thread only.
    Job& job = jobs_[nextJob_++];
    lock.unlock();
    try {
      job.png = texturePng(job.image);
    } catch (...) {
      lock.lock();
      // The first exception is kept; it makes mayStop() true, so the others leave too.
      if (!failure_) failure_ = std::current_exception();
      changed_.notify_all();
      return;
    }
    lock.lock();
  }
}

EncodedImages TextureEncoder::finish() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
  work();
  threads_.joinAll();
  // After the join no thread touches the jobs or the failure, so no lock is needed.
  if (failure_) std::rethrow_exception(failure_);
  EncodedImages encoded;
  encoded.images.reserve(jobs_.size());
  encoded.pngs.reserve(jobs_.size());
  for (Job& job : jobs_) {
    encoded.images.push_back(job.image);
    encoded.pngs.push_back(std::move(job.png));
  }
  return encoded;
}

}  // namespace exporter
