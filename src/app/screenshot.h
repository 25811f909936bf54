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
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "camera/camera.h"
#include "render/renderer.h"

// A frame as city-snapshot would be asked for it.
struct FrameRecipe {
  uint32_t seed = 0;
  int32_t width = 0;
  int32_t height = 0;
  Camera camera;
  // Where the camera is the autopilot's: that moment of its flight, which
  // city-snapshot --flight-time places it at.
  std::optional<double> flightTime;
  // Frames of the flight drawn before it.
  uint64_t framesBefore = 0;
  // The angles of the frame before it, where they differ: its centre point
  // shows that frame's view (the eye vector the last building left as the
  // current texture coordinate).
  std::optional<std::array<float, 3>> anglesBefore;
  // What drew it; named in the command when not the default.
  RendererKind renderer = DefaultRenderer;
  // The layout options after --seed (" --avenues 12"); "" for the default.
  std::string layoutArguments;
};

// "opengl-sample-SEED-N.png".
std::string screenshotName(uint32_t seed, uint32_t number);

// The city-snapshot command line that writes the same picture to `out`,
// started by `program` (a word for the shell). Floats are written with nine
// significant digits, which read back as the same floats (or, for the
// autopilot's camera, --flight-time with seventeen, the same double);
// --frames is framesThatShow, and those frames are drawn with
// --angles-before, where given; --renderer where it is not the default.
std::string snapshotCommand(const FrameRecipe& frame, const std::string& program, const std::string& out);

// How a shell started in any folder runs the city-snapshot that belongs to
// the demo at `demo` (installed beside it, or where the build tree puts it):
// "city-snapshot" when the PATH `path` finds that very program, else its
// absolute path, quoted where the shell needs it. "city-snapshot" too when
// none belongs to the demo.
std::string snapshotProgram(const std::filesystem::path& demo, const std::string& path);

// snapshotProgram for this process and its PATH.
std::string snapshotProgramOfThisDemo();

class Screenshots {
 public:
  // `program` starts the printed commands; `renderer` draws the frames;
  // `layoutArguments` follow the seed.
  Screenshots(uint32_t seed, std::string program, RendererKind renderer = DefaultRenderer,
              std::string layoutArguments = "")
      : seed(seed),
        program(std::move(program)),
        renderer(renderer),
        layoutArguments(std::move(layoutArguments)) {}

  // The screenshot key went down: the next frame drawn is saved.
  void ask() { asked = true; }

  // A frame was drawn with `camera`, `framesBefore` frames into the flight
  // (each one is told of), and is not presented yet; `flightTime` where the
  // camera is the autopilot's at that moment of its flight. If a screenshot was
  // asked for, saves it under
  // the first free screenshotName (an existing file is never touched) and
  // prints its name and the matching snapshotCommand on standard output,
  // one line each. Draws nothing and leaves the GL state as it was. A
  // failure is one line on standard error, and the run goes on.
  void frameDrawn(const Camera& camera, uint64_t framesBefore,
                  std::optional<double> flightTime = std::nullopt);

 private:
  void save(FrameRecipe frame);

  uint32_t seed = 0;
  std::string program;
  RendererKind renderer = DefaultRenderer;
  std::string layoutArguments;
  bool asked = false;
  // Those of the last frame drawn; none before the first.
  std::optional<std::array<float, 3>> lastAngles;
};
