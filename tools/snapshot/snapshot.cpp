#include "snapshot/snapshot.h"

#include "common/offscreen_city.h"

namespace snapshot {
namespace {

void placeCamera(City& city, const SnapshotOptions& options) {
  if (options.offset) {
    city.offsetX = (*options.offset)[0];
    city.offsetY = (*options.offset)[1];
    city.offsetZ = (*options.offset)[2];
  }
  if (options.angles) {
    city.angleX = (*options.angles)[0];
    city.angleY = (*options.angles)[1];
    city.angleZ = (*options.angles)[2];
  }
}

// The keys act as in the demo, one applyCameraKeys per pass; no frame is
// drawn between passes, so the light does not move while the camera does.
void holdKeys(City& city, KeyTable& keys, const std::vector<KeyHold>& holds) {
  for (const KeyHold& hold : holds) {
    for (char key : hold.keys) keys.flags[static_cast<uint8_t>(key)] = 1;
    for (uint32_t pass = 0; pass < hold.passes; ++pass) city.applyCameraKeys();
    for (char key : hold.keys) keys.flags[static_cast<uint8_t>(key)] = 0;
  }
}

}  // namespace

Picture takeSnapshot(const SnapshotOptions& options, uint32_t seed) {
  std::unique_ptr<tool::OffscreenCity> scene = tool::makeOffscreenCity(options.size, seed);
  City& city = *scene->city;
  if (options.progress) {
    city.drawProgress(*options.progress);
  } else {
    placeCamera(city, options);
    holdKeys(city, scene->keys, options.keys);
    for (uint32_t frame = 0; frame < options.frames; ++frame) city.drawFrame();
    city.drawFrame();
  }
  // The offscreen drawable is single-buffered: the swap leaves the picture
  // where it was drawn.
  return readPicture(options.size.width, options.size.height);
}

}  // namespace snapshot
