#pragma once
#include <cstdint>

#include "picture/picture.h"
#include "snapshot/snapshot_options.h"

namespace snapshot {

// Generates the city of `seed` offscreen and draws what the options ask for:
// the progress screen, or the camera placed (by the options, or by the pilot
// at --flight-time), the held keys applied pass by
// pass, the frames before (turned to anglesBefore, if given; one stands for
// any number, see framesThatShow) and then the frame that is returned.
Picture takeSnapshot(const SnapshotOptions& options, uint32_t seed);

}  // namespace snapshot
