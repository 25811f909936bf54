// city-snapshot --video as a user runs it: a separate process with no
// display server, its files read back by FFmpeg's decoders, by ffprobe and
// by GStreamer (the engine of Debian's default video player), its frames
// held against the tool's own pictures, of the autopilot's flight and of
// the keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "flight/pilot.h"
#include "snapshot/snapshot.h"
#include "snapshot/snapshot_options.h"
#include "support/files.h"
#include "support/laid_out_city.h"
#include "support/png_reader.h"
#include "support/process.h"
#include "video_reading.h"

namespace {

namespace fs = std::filesystem;

using test_support::fileContents;
using ToolRun = test_support::ProcessRun;

// Takes the first list by value, so a test can extend its common arguments again and again without
// changing them.
std::vector<std::string> with(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// Where a program that a test needs is not installed, it skips.
bool installed(const std::string& program) {
  // The lookup is done by a shell because "command -v" is a shell builtin; it exits with 0 only
  // when the name is found.
  return test_support::runToEnd({"sh", {"-c", "command -v " + program + " >/dev/null"}}).exitCode == 0;
}

// The first `passes` passes of a key script, as a --keys value of its own:
// "LI:3,S:2" for 4 passes is "LI:3,S:1". Empty for none.
std::string firstPasses(const std::vector<snapshot::KeyHold>& holds, uint64_t passes) {
  std::string keys;
  for (const snapshot::KeyHold& hold : holds) {
    if (passes == 0) break;
    // Asking for more passes than the script has returns the whole script: "LI:3,K:1,S:2" with 7
    // takes 3, 1 and 2 and leaves 1 over.
    const uint64_t taken = std::min<uint64_t>(passes, hold.passes);
    keys += (keys.empty() ? "" : ",") + hold.keys + ":" + std::to_string(taken);
    passes -= taken;
  }
  return keys;
}

// The camera angles after the first `passes` passes, as the tool prints
// floats that read back the same.
std::string anglesAfter(const std::vector<snapshot::KeyHold>& holds, uint64_t passes) {
  Camera camera;
  const std::string keys = firstPasses(holds, passes);
  // With no passes the script is empty, so parsing is skipped and the camera keeps its starting
  // angles.
  if (!keys.empty()) snapshot::holdKeys(camera, snapshot::parseKeyHolds("--keys", keys));
  char text[96];
  std::snprintf(text, sizeof text, "%.9g,%.9g,%.9g", camera.angleX, camera.angleY, camera.angleZ);
  return text;
}

// Gives each test a "videos" folder of its own inside a scratch folder, and runs the tool with the
// environment that withoutDisplay supplies. Tests put what the tool writes into that folder, so
// its contents can be checked as a whole.
class VideoTool : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(folder); }

  ToolRun runTool(const std::vector<std::string>& arguments, std::vector<std::string> launcher = {}) const {
    // The tool goes last in the launcher, then the first word becomes the program. With
    // {"taskset", "-c", "0"} the program is taskset and its arguments are -c, 0, the tool and the
    // tool's own; with no launcher the program is the tool itself.
    launcher.push_back(SNAPSHOT_TOOL);
    const std::string program = launcher.front();
    launcher.erase(launcher.begin());
    return test_support::runToEnd({program, with(launcher, arguments), test_support::withoutDisplay()});
  }

  std::string inFolder(const std::string& name) const { return (folder / name).string(); }

  // Must be declared before folder, whose initialiser reads its path.
  test_support::ScratchFolder scratch{"city-video"};
  const fs::path folder = scratch.path() / "videos";
};

// Frame n shows the view after n passes of the script, while its marker is lit by the angles after
// n - 1 passes. The test rebuilds chosen frames as single pictures from those two facts and
// compares them byte for byte, which only a lossless recording allows.
TEST_F(VideoTool, EachFrameIsThePictureOfItsPassesLitByTheFrameBefore) {
  // The keys turn the view (the centre marker is lit by the angles of the
  // frame before), then move it, then stop: 8 frames, the last two still.
  const std::string script = "LI:3,K:1,S:2";
  const std::vector<snapshot::KeyHold> holds = snapshot::parseKeyHolds("--keys", script);
  // The options that the recording and the pictures must share; a difference in any of them would
  // change the pixels.
  const std::vector<std::string> common = {"--seed", "5", "--size", "96x72", "--offset", "20,20,-120"};
  // 0.8 seconds at 10 frames a second make the 8 frames expected below, two more than the script's
  // 6 passes.
  const ToolRun recorded = runTool(with(common, {"--keys", script, "--video", inFolder("flight.webm"), "--seconds",
                                                 "0.8", "--fps", "10", "--lossless"}));
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  EXPECT_EQ(recorded.err, "");
  const DecodedVideo video = readVideo(inFolder("flight.webm"));
  ASSERT_TRUE(video.ok) << video.message;
  ASSERT_EQ(video.rgb.size(), 8u);
  // Samples the start, the first pass, the end of the LI hold, the middle of the S hold and a
  // frame after the script has run out. For frame 5 the keys are "LI:3,K:1,S:1" and the angles
  // before are those after 4 passes.
  for (uint64_t frame : {0u, 1u, 3u, 5u, 7u}) {
    std::vector<std::string> picture = with(common, {"--out", inFolder("frame.png")});
    const std::string keys = firstPasses(holds, frame);
    if (!keys.empty()) picture = with(picture, {"--keys", keys});
    // Frame 0 has no frame before it, so its picture is drawn without these options.
    if (frame > 0) picture = with(picture, {"--frames", "1", "--angles-before", anglesAfter(holds, frame - 1)});
    const ToolRun drawn = runTool(picture);
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const DecodedPng png = readPng(inFolder("frame.png"));
    ASSERT_TRUE(png.ok) << png.message;
    EXPECT_TRUE(video.rgb[frame] == png.rgb) << "frame " << frame << " is not the picture of --keys '" << keys << "'";
  }
  // And the frames are not all one.
  EXPECT_FALSE(video.rgb[0] == video.rgb[3]);
  // Frames 6 and 7 both come after the sixth and last pass.
  EXPECT_TRUE(video.rgb[6] == video.rgb[7]);
}

// The same comparison as for the keys, but here a frame is fixed by its time on the flight: frame
// n is at 9 + n / 10 seconds, and its marker is lit by the pilot's angles at the time of frame n -
// 1.
TEST_F(VideoTool, EachFrameOfTheAutopilotsFlightIsThePictureOfItsTime) {
  // From nine seconds in, on the pilot's round, at ten frames a second.
  const double start = 9.0;
  const uint32_t seed = 6;
  const std::vector<std::string> common = {"--seed", std::to_string(seed), "--size", "96x72"};
  const ToolRun recorded = runTool(with(common, {"--flight-time", "9", "--video", inFolder("flight.webm"),
                                                 "--seconds", "0.4", "--fps", "10", "--lossless"}));
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const DecodedVideo video = readVideo(inFolder("flight.webm"));
  ASSERT_TRUE(video.ok) << video.message;
  ASSERT_EQ(video.rgb.size(), 4u);
  // Built from the city of the same seed as the recording, so that its camera angles belong to the
  // flight that the tool recorded.
  const Pilot pilot(*test_support::laidOutCity(seed));
  const auto timeOf = [&](uint64_t frame) { return start + static_cast<double>(frame) / 10; };
  for (uint64_t frame : {0u, 1u, 3u}) {
    char time[32];
    // Seventeen significant digits bring a double back exactly. A rounded time could put the
    // picture at a slightly different point of the flight and fail the comparison.
    std::snprintf(time, sizeof time, "%.17g", timeOf(frame));
    std::vector<std::string> picture = with(common, {"--flight-time", time, "--out", inFolder("frame.png")});
    if (frame > 0) {
      // Only the angles of the earlier time are passed on; the picture's own view comes from
      // --flight-time.
      const Camera before = pilot.cameraAt(timeOf(frame - 1));
      char angles[96];
      std::snprintf(angles, sizeof angles, "%.9g,%.9g,%.9g", before.angleX, before.angleY, before.angleZ);
      picture = with(picture, {"--frames", "1", "--angles-before", angles});
    }
    const ToolRun drawn = runTool(picture);
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const DecodedPng png = readPng(inFolder("frame.png"));
    ASSERT_TRUE(png.ok) << png.message;
    EXPECT_TRUE(video.rgb[frame] == png.rgb) << "frame " << frame << " is not the picture of --flight-time " << time;
  }
  EXPECT_FALSE(video.rgb[0] == video.rgb[3]) << "the pilot did not move";
}

// Records one flight with each renderer and compares the decoded frames. Lossless coding matters
// here too: any difference found is then one between the renderers' pixels, not one of
// compression.
TEST_F(VideoTool, TheRetainedRendererRecordsTheFramesOfTheImmediateOne) {
  // The view turns and moves, so every frame, marker and all, is drawn anew.
  const std::vector<std::string> flight = {"--seed", "7", "--size", "96x72", "--keys", "JI:3,W:2", "--seconds",
                                           "0.5", "--fps", "10", "--lossless"};
  for (const char* renderer : {"immediate", "retained"}) {
    const ToolRun recorded =
        runTool(with(flight, {"--renderer", renderer, "--video", inFolder(std::string(renderer) + ".webm")}));
    ASSERT_EQ(recorded.exitCode, 0) << renderer << ": " << recorded.err;
  }
  const DecodedVideo immediate = readVideo(inFolder("immediate.webm"));
  const DecodedVideo retained = readVideo(inFolder("retained.webm"));
  ASSERT_TRUE(immediate.ok) << immediate.message;
  ASSERT_TRUE(retained.ok) << retained.message;
  // 0.5 seconds at 10 frames a second, one frame for each of the passes 0 to 4.
  ASSERT_EQ(retained.rgb.size(), 5u);
  for (size_t frame = 0; frame < retained.rgb.size(); ++frame) {
    EXPECT_TRUE(retained.rgb[frame] == immediate.rgb[frame]) << "frame " << frame << " differs";
  }
}

// Both files are recorded and their exit codes checked before the first skip, so that much is
// tested even where neither reader is installed. No --fps is given, so the 30 frames expected for
// one second also pin the tool's default rate.
TEST_F(VideoTool, EachContainerIsVp9ThatFfprobeAndGStreamerReadWhole) {
  const std::vector<std::string> flight = {"--seed", "2", "--size", "160x120", "--keys", "W:30", "--seconds", "1"};
  for (const char* name : {"flight.mp4", "flight.webm"}) {
    const ToolRun recorded = runTool(with(flight, {"--video", inFolder(name)}));
    ASSERT_EQ(recorded.exitCode, 0) << name << ": " << recorded.err;
  }
  if (!installed("ffprobe")) GTEST_SKIP() << "ffprobe is not installed (Debian: ffmpeg)";
  for (const char* name : {"flight.mp4", "flight.webm"}) {
    // -count_frames makes ffprobe decode the stream, so nb_read_frames counts frames that could be
    // read rather than a number stated in the header. The expected lines follow ffprobe's own
    // field order, not the order asked for.
    const ToolRun probe = test_support::runToEnd(
        {"ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                     "stream=codec_name,profile,pix_fmt,width,height,avg_frame_rate,nb_read_frames,color_space",
                     "-of", "default=noprint_wrappers=1", inFolder(name)}});
    ASSERT_EQ(probe.exitCode, 0) << name << ": " << probe.err;
    EXPECT_EQ(probe.out,
              "codec_name=vp9\nprofile=Profile 0\nwidth=160\nheight=120\npix_fmt=yuv420p\ncolor_space=bt709\n"
              "avg_frame_rate=30/1\nnb_read_frames=30\n")
        << name;
  }
  if (!installed("gst-launch-1.0")) GTEST_SKIP() << "GStreamer is not installed (Debian: gstreamer1.0-tools)";
  for (const char* name : {"flight.mp4", "flight.webm"}) {
    const std::string raw = inFolder(std::string(name) + ".rgb");
    const ToolRun played = test_support::runToEnd(
        {"gst-launch-1.0", {"-q", "filesrc", "location=" + inFolder(name), "!", "decodebin", "!", "videoconvert", "!",
                            "video/x-raw,format=RGB", "!", "filesink", "location=" + raw}});
    ASSERT_EQ(played.exitCode, 0) << name << ": " << played.err << played.out;
    // 30 frames of 160 * 120 * 3 bytes make 1728000. GStreamer pads RGB rows to a multiple of 4
    // bytes; a row here has 480, so there is no padding to count. Another width may need it.
    EXPECT_EQ(fs::file_size(raw), 30u * 160 * 120 * 3) << name << ": not every frame was decoded";
  }
}

// Records the same flight to a file and to standard output, then compares the decoded frames and
// not the bytes, since the two containers differ in what they say about their length.
TEST_F(VideoTool, StandardOutputCarriesTheFramesAFileDoesAsAStream) {
  const std::vector<std::string> flight = {"--seed", "3", "--size", "64x48", "--keys", "D:12", "--seconds", "0.5"};
  const ToolRun toFile = runTool(with(flight, {"--video", inFolder("file.webm")}));
  ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
  const ToolRun toOutput = runTool(with(flight, {"--video", "-"}));
  ASSERT_EQ(toOutput.exitCode, 0) << toOutput.err;
  EXPECT_EQ(toOutput.err, "");
  // readVideo takes a path, so the captured output is first written to a file, in binary mode to
  // keep the bytes as they are.
  std::FILE* stream = std::fopen(inFolder("stream.webm").c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  std::fwrite(toOutput.out.data(), 1, toOutput.out.size(), stream);
  std::fclose(stream);
  const DecodedVideo file = readVideo(inFolder("file.webm"));
  const DecodedVideo streamed = readVideo(inFolder("stream.webm"));
  ASSERT_TRUE(file.ok) << file.message;
  ASSERT_TRUE(streamed.ok) << streamed.message;
  // 0.5 seconds at the default 30 frames a second.
  EXPECT_EQ(streamed.rgb.size(), 15u);
  EXPECT_TRUE(streamed.rgb == file.rgb);
  // A stream has no seek table to end with, nor a length at its start.
  EXPECT_EQ(streamed.seconds, 0.0);
  EXPECT_DOUBLE_EQ(file.seconds, 0.5);
  // Without a seed, the clock's goes to standard error: the output is the video's.
  const ToolRun fromClock = runTool({"--size", "8x8", "--seconds", "0.1", "--video", "-"});
  ASSERT_EQ(fromClock.exitCode, 0) << fromClock.err;
  // rfind with position 0 can match only at the start, so this checks that the text begins with
  // "seed ".
  EXPECT_EQ(fromClock.err.rfind("seed ", 0), 0u) << fromClock.err;
  EXPECT_EQ(fromClock.out.compare(0, 4, "\x1a\x45\xdf\xa3"), 0) << "no EBML header";
}

// Compares whole files, not decoded frames, so a difference in coding or in container data that
// comes from the number of threads fails the test even if the pictures agree.
TEST_F(VideoTool, TheFileIsTheSameOnOneCoreAsOnAll) {
  if (!installed("taskset")) GTEST_SKIP() << "taskset is not installed (Debian: util-linux)";
  // With a single core both runs would be under the same conditions and the comparison would prove
  // nothing.
  if (::sysconf(_SC_NPROCESSORS_ONLN) < 2) GTEST_SKIP() << "one core: nothing to compare with";
  // Wide enough for the encoder's threads to share a frame (two tiles of
  // at least 256 pixels), low enough to be quick.
  const std::vector<std::string> flight = {"--seed", "4", "--size", "640x128", "--keys", "SJ:20", "--seconds", "0.5"};
  for (const char* name : {"all.mp4", "all.webm"}) {
    const ToolRun all = runTool(with(flight, {"--video", inFolder(name)}));
    ASSERT_EQ(all.exitCode, 0) << all.err;
    // taskset pins the tool to core 0; the arguments are otherwise the same but for the file's
    // name.
    const ToolRun one = runTool(with(flight, {"--video", inFolder(std::string("one-") + name)}), {"taskset", "-c", "0"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_TRUE(fileContents(inFolder(name)) == fileContents(inFolder(std::string("one-") + name))) << name;
  }
}

// On a terminal (script gives the tool one), the progress is one line,
// rewritten; --quiet silences it, and where standard error is no terminal
// the other tests find it empty.
TEST_F(VideoTool, OnATerminalOneLineShowsTheProgressUnlessQuiet) {
  if (!installed("script")) GTEST_SKIP() << "script is not installed (Debian: bsdutils)";
  const std::string command = std::string(SNAPSHOT_TOOL) + " --seed 1 --size 32x24 --seconds 0.2 --video " +
                              inFolder("flight.webm");
  // -c runs the command, -e passes on its exit code, -q drops script's own messages, and the
  // typescript goes to /dev/null. On the terminal both output streams arrive together, so the
  // progress is looked for in out.
  const ToolRun shown = test_support::runToEnd({"script", {"-qec", command, "/dev/null"}});
  ASSERT_EQ(shown.exitCode, 0) << shown.out;
  // 0.2 seconds at 30 frames a second are 6 frames. The count starts at 0 and must reach 6.
  EXPECT_EQ(shown.out.rfind("\rframe 0 of 6", 0), 0u) << shown.out;
  EXPECT_NE(shown.out.find("\rframe 6 of 6, "), std::string::npos) << shown.out;
  // The first line break must also be the last character: updates go back with a carriage return,
  // and only the end of the progress moves to a new line.
  EXPECT_EQ(shown.out.find('\n'), shown.out.size() - 1) << "more than one line: " << shown.out;
  const ToolRun quiet = test_support::runToEnd({"script", {"-qec", command + " --quiet", "/dev/null"}});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.out;
  EXPECT_EQ(quiet.out, "");
}

// Each case breaks one rule and is otherwise complete, so its message can be compared exactly. An
// exact match of err also shows that nothing else was printed there.
TEST_F(VideoTool, BadInputExitsWithTwoAndOneLineAndWritesNothing) {
  // A folder whose name has an accepted ending, so the case that uses it gets past the check of
  // the ending and fails because it is a folder.
  fs::create_directory(folder / "sub.webm");
  const std::string missingFolder = inFolder("none/flight.mp4");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--video", inFolder("flight.avi"), "--seconds", "1"},
       "--video: '" + inFolder("flight.avi") + "' does not end in .mp4 or .webm"},
      {{"--video", inFolder("flight.webm")}, "--video needs --seconds S, the video's length"},
      {{"--video", inFolder("flight.webm"), "--seconds", "1", "--frames", "3"}, "--frames is for a picture, not a video"},
      {{"--video", inFolder("sub.webm"), "--seconds", "1"}, "cannot write '" + inFolder("sub.webm") + "': it is a folder"},
      {{"--video", missingFolder, "--seconds", "1"}, "cannot write '" + missingFolder + "': No such file or directory"},
  };
  for (const Case& c : cases) {
    const ToolRun result = runTool(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_EQ(result.err, "city-snapshot: " + c.message + "\n");
    EXPECT_EQ(result.out, "");
  }
  // Only the folder made above may remain: a rejected run must not leave even an empty or partial
  // video behind.
  EXPECT_EQ(test_support::namesIn(folder), std::vector<std::string>{"sub.webm"});
}

}  // namespace
