#pragma once
// The screenshot key: a frame of the flight saved as a PNG in the current
// folder, and the city-snapshot command that draws the same picture.
//
// The key saves the frame drawn in the pass that handles it, read back
// before it is presented. The frame already on screen by then cannot be read
// back the same way everywhere: after a swap, llvmpipe's front buffer reads
// black and a driver that flips buffers leaves another frame in the back.
// Saving the next frame draws nothing extra and moves nothing: it is the
// frame the pass draws anyway.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "render/camera.h"

// A frame as city-snapshot would be asked for it.
struct FrameRecipe {
  uint32_t seed = 0;
  int32_t width = 0;
  int32_t height = 0;
  Camera camera;
  // Frames of the flight drawn before it.
  uint64_t framesBefore = 0;
  // The angles of the frame before it, where they differ: its centre point
  // shows that frame's view (the eye vector the last building left as the
  // current texture coordinate).
  std::optional<std::array<float, 3>> anglesBefore;
};

// "opengl-sample-SEED-N.png".
std::string screenshotName(uint32_t seed, uint32_t number);

// The city-snapshot command line that writes the same picture to `out`.
// Floats are written with nine significant digits, which read back as the
// same floats; the snapshot draws --frames frames and then its picture, so
// the light has turned as far as in the frame saved, and it draws those
// frames with --angles-before, where given.
std::string snapshotCommand(const FrameRecipe& frame, const std::string& out);

class Screenshots {
 public:
  explicit Screenshots(uint32_t seed) : seed(seed) {}

  // The screenshot key went down: the next frame drawn is saved.
  void ask() { asked = true; }

  // A frame was drawn with `camera`, `framesBefore` frames into the flight
  // (each one is told of), and is not presented yet. If a screenshot was
  // asked for, saves it under
  // the first free screenshotName (an existing file is never touched) and
  // prints its name and the matching snapshotCommand on standard output,
  // one line each. Draws nothing and leaves the GL state as it was. A
  // failure is one line on standard error, and the run goes on.
  void frameDrawn(const Camera& camera, uint64_t framesBefore);

 private:
  void save(FrameRecipe frame);

  uint32_t seed = 0;
  bool asked = false;
  // Those of the last frame drawn; none before the first.
  std::optional<std::array<float, 3>> lastAngles;
};
