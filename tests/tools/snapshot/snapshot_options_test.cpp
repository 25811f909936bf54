/*
 * Checks the command-line parser of city-snapshot without starting the tool. The tests hand bare
 * option words to parse, which puts a program name before them and calls the real parser, then
 * look at the fields that come back. Refusals go through usageMessage, which turns the parser's
 * exception into its text so that tables of words and messages can be compared in a loop. The
 * tests share no state and can run in any order. Pictures come first, then the options that belong
 * to a video.
 */
#include "snapshot/snapshot_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using snapshot::SnapshotOptions;

// Takes the words by value, so the insertion changes a copy and a table's own row stays as
// written.
SnapshotOptions parse(std::vector<const char*> words) {
  // The parser gets its words as main would, with the program name at index 0. Without it the
  // first option would stand in that place.
  words.insert(words.begin(), "city-snapshot");
  // The count is taken after the insertion, so {"--out", "city.png"} gives 3. No null pointer
  // follows the last word, as one does in main's argv, so the parser has to stop by the count.
  return snapshot::parseSnapshotOptions(static_cast<int>(words.size()), words.data());
}

// Gives the refusal's text, or an empty string when the words are accepted. Only UsageError is
// caught: an exception of another type leaves the helper and fails the test that called it.
std::string usageMessage(std::vector<const char*> words) {
  try {
    parse(words);
  } catch (const cli::UsageError& error) {
    // The text is copied into the returned string before the exception object is destroyed.
    return error.what();
  }
  // Every message in the tables has text, so a row that the parser wrongly accepts shows up as a
  // mismatch with this empty string.
  return "";
}

TEST(SnapshotOptions, DefaultsAreTheDemoWindowAndItsStartCamera) {
  SnapshotOptions options = parse({"--out", "city.png"});
  EXPECT_EQ(options.out, "city.png");
  EXPECT_FALSE(options.seed.has_value());
  EXPECT_EQ(options.size.width, 800);
  EXPECT_EQ(options.size.height, 600);
  EXPECT_FALSE(options.offset.has_value());
  EXPECT_FALSE(options.angles.has_value());
  EXPECT_TRUE(options.keys.empty());
  EXPECT_EQ(options.frames, 0u);
  EXPECT_FALSE(options.progress.has_value());
  EXPECT_EQ(options.renderer, RendererKind::Immediate);
}

TEST(SnapshotOptions, ReadsEveryCameraOption) {
  // Mixes both spellings, "--out=a.png" and "--seed 7". A value may start with a single minus in
  // either: "--angles=-90,0,0.5" and "--angles-before" followed by "-89.8,0,0.25".
  SnapshotOptions options = parse({"--seed", "7", "--out=a.png", "--size", "320x200", "--offset",
                                   "0,900,-40", "--angles=-90,0,0.5", "--keys", "w:30,JL:2",
                                   "--frames", "3", "--angles-before", "-89.8,0,0.25"});
  // Comparing the optional with a plain number also checks that it is set, since an empty optional
  // equals no value.
  EXPECT_EQ(options.seed, 7u);
  EXPECT_EQ(options.size.width, 320);
  EXPECT_EQ(options.size.height, 200);
  EXPECT_EQ((*options.offset)[1], 900.0f);
  EXPECT_EQ((*options.angles)[0], -90.0f);
  EXPECT_EQ((*options.angles)[2], 0.5f);
  // An assertion rather than an expectation: with fewer than two entries the indexing below would
  // read past the end, so the test must stop here.
  ASSERT_EQ(options.keys.size(), 2u);
  // The word was "w:30": a lower-case key is accepted and comes back as a capital.
  EXPECT_EQ(options.keys[0].keys, "W");
  EXPECT_EQ(options.keys[0].passes, 30u);
  // One entry with two letters means both keys are held during the same 2 passes, not one after
  // the other.
  EXPECT_EQ(options.keys[1].keys, "JL");
  EXPECT_EQ(options.keys[1].passes, 2u);
  EXPECT_EQ(options.frames, 3u);
  // The literal needs its f. -89.8 has no exact binary form, so the float would not equal the
  // double -89.8; the halves and quarters elsewhere are exact in both.
  EXPECT_EQ((*options.anglesBefore)[0], -89.8f);
  EXPECT_EQ((*options.anglesBefore)[2], 0.25f);
}

// A flight time goes with --angles-before, though the table of bad input has it refused beside
// --angles or --offset.
TEST(SnapshotOptions, FlightTimeTakesSecondsAndGoesWithTheFramesAndKeys) {
  SnapshotOptions options = parse({"--out", "f.png", "--flight-time", "12.5", "--frames", "1",
                                   "--angles-before", "-80,0,91.5", "--keys", "R:3"});
  EXPECT_EQ(options.flightTime, 12.5);
  EXPECT_FALSE(options.offset.has_value());
  EXPECT_EQ(options.frames, 1u);
  // Zero is a valid time and must stay distinct from no time at all: here the optional holds 0.0,
  // in the next check it is empty.
  EXPECT_EQ(parse({"--out", "f.png", "--flight-time=0"}).flightTime, 0.0);
  EXPECT_FALSE(parse({"--out", "f.png"}).flightTime.has_value());
}

// Frames and the progress screen alike: each renderer draws both.
TEST(SnapshotOptions, RendererTakesItsNameWithFramesOrTheProgressScreen) {
  EXPECT_EQ(parse({"--out", "r.png", "--renderer", "retained"}).renderer, RendererKind::Retained);
  // Immediate is also the default, so this shows that the name is accepted and that --frames may
  // stand beside it.
  EXPECT_EQ(parse({"--out", "r.png", "--renderer", "immediate", "--frames", "2"}).renderer,
            RendererKind::Immediate);
  EXPECT_EQ(parse({"--out", "r.png", "--progress", "0.5", "--renderer", "retained"}).renderer,
            RendererKind::Retained);
}

TEST(SnapshotOptions, ProgressTakesAFraction) {
  EXPECT_EQ(parse({"--out", "p.png", "--progress", "0.5"}).progress, 0.5f);
  // The lower end, 0, belongs to the range. --seed and --size are allowed here, while --keys and
  // --frames are refused beside --progress.
  EXPECT_EQ(parse({"--out", "p.png", "--progress", "0", "--seed", "1", "--size", "8x8"}).progress,
            0.0f);
}

// These are exempt from the rule that an output must be named; the same parser refuses an empty
// command line for lack of one.
TEST(SnapshotOptions, HelpAndVersionNeedNoOut) {
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"-h"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
}

TEST(SnapshotOptions, OutIsAPngInAnyLetterCaseOrStandardOutput) {
  // Only the end of the last path part counts, so the folder "dir.jpg" does no harm. "-" alone
  // means standard output, while "./-.png" is an ordinary file.
  for (const char* out : {"city.png", "CITY.PNG", "a.Png", "dir.jpg/city.png", "-", "./-.png"}) {
    EXPECT_EQ(parse({"--out", out}).out, out);
  }
}

// Messages are compared whole, so a change of wording in the parser needs the same change here.
TEST(SnapshotOptions, BadInputIsOneClearLine) {
  struct Case {
    // Given without the program name, which parse adds. The first row is empty on purpose.
    std::vector<const char*> words;
    // The bare text, without the "city-snapshot: " that the tool prints before it. The offending
    // part is quoted: "W:30," splits at its comma into "W:30" and an empty entry, so the message
    // quotes ''. A stray byte that forms no UTF-8 character is spelled out, as '\xC3'.
    std::string message;
  } cases[] = {
      {{}, "--out FILE.png or --video FILE is required (see --help)"},
      {{"--seed", "1"}, "--out FILE.png or --video FILE is required (see --help)"},
      {{"--out", ""}, "--out: the path is empty"},
      {{"--out", "a.png", "--colour", "red"}, "unknown option --colour (see --help)"},
      {{"--out", "a.png", "--seed", "x"}, "--seed: 'x' is not a whole number from 0 to 4294967295"},
      {{"--out", "a.png", "--size", "0x600"},
       "--size: '0x600' is not a size WxH from 1x1 to 16384x16384"},
      {{"--out", "a.png", "--size", "16385x600"},
       "--size: '16385x600' is not a size WxH from 1x1 to 16384x16384"},
      {{"--out", "a.png", "--offset", "1,2"}, "--offset: '1,2' is not three numbers X,Y,Z"},
      {{"--out", "a.png", "--angles", "a,b,c"}, "--angles: 'a,b,c' is not three numbers X,Y,Z"},
      {{"--out", "a.png", "--keys", "W30"}, "--keys: 'W30' is not KEYS:PASSES, such as W:30"},
      {{"--out", "a.png", "--keys", ":3"}, "--keys: ':3' is not KEYS:PASSES, such as W:30"},
      {{"--out", "a.png", "--keys", "W:30,"}, "--keys: '' is not KEYS:PASSES, such as W:30"},
      {{"--out", "a.png", "--keys", "X:3"},
       "--keys: 'X' is not a camera key (W S A D R F I K J L U O)"},
      {{"--out", "a.png", "--keys", "W\xc3\x84:1"},
       "--keys: '\xc3\x84' is not a camera key (W S A D R F I K J L U O)"},
      {{"--out", "a.png", "--keys", "\xe2\x82\xacW:1"},
       "--keys: '\xe2\x82\xac' is not a camera key (W S A D R F I K J L U O)"},
      {{"--out", "a.png", "--keys", "\xc3W:1"},
       "--keys: '\\xC3' is not a camera key (W S A D R F I K J L U O)"},
      {{"--out", "a.png", "--keys", "W:-1"},
       "--keys: '-1' is not a whole number from 0 to 4294967295"},
      {{"--out", "a.png", "--frames", "1.5"},
       "--frames: '1.5' is not a whole number from 0 to 4294967295"},
      {{"--out", "a.png", "--progress", "1.5"}, "--progress: '1.5' is not a fraction from 0 to 1"},
      {{"--out", "a.png", "--progress", "half"}, "--progress: 'half' is not a number"},
      {{"--out", "a.png", "--progress", "1e999"}, "--progress: '1e999' is out of range"},
      {{"--out", "a.png", "--progress", "0.5", "--keys", "W:3"},
       "--keys has no effect on the progress screen of --progress"},
      {{"--out", "a.png", "--frames", "2", "--progress", "0.5"},
       "--frames has no effect on the progress screen of --progress"},
      {{"--out", "a.png", "--angles-before", "1,2"},
       "--angles-before: '1,2' is not three numbers X,Y,Z"},
      {{"--out", "a.png", "--progress", "0.5", "--angles-before", "1,2,3"},
       "--angles-before has no effect on the progress screen of --progress"},
      {{"--out", "a.png", "--seed"}, "--seed: a value must follow"},
      {{"--out", "a.png", "extra"}, "'extra' is not an option (options start with --)"},
      {{"--out", "x.jpg"}, "--out: 'x.jpg' does not end in .png (PNG is the only form)"},
      {{"--out", "city"}, "--out: 'city' does not end in .png (PNG is the only form)"},
      {{"--out", ".png"}, "--out: '.png' does not end in .png (PNG is the only form)"},
      {{"--out", "maps.png/city"}, "--out: 'maps.png/city' does not end in .png (PNG is the only form)"},
      {{"--out", "--frames", "3"}, "--out: a value must follow, not the option '--frames'"},
      {{"--bogus"}, "unknown option --bogus (see --help)"},
      {{"--bogus", "--out", "x.png"}, "unknown option --bogus (see --help)"},
      {{"--help=zzz"}, "--help takes no value"},
      {{"--out", "a.png", "--offset", "1e-400,0,0"}, "--offset: '1e-400' is out of range"},
      {{"--out", "a.png", "--flight-time", "-1"},
       "--flight-time: '-1' is not a time of 0 seconds or more"},
      {{"--out", "a.png", "--flight-time", "soon"}, "--flight-time: 'soon' is not a number"},
      {{"--out", "a.png", "--flight-time", "inf"}, "--flight-time: 'inf' is not a number"},
      {{"--out", "a.png", "--flight-time", "1e999"}, "--flight-time: '1e999' is out of range"},
      {{"--out", "a.png", "--flight-time", "3", "--offset", "0,0,-9"},
       "--offset cannot go with --flight-time, whose pilot places the camera"},
      {{"--out", "a.png", "--angles", "0,0,9", "--flight-time", "3"},
       "--angles cannot go with --flight-time, whose pilot places the camera"},
      {{"--out", "a.png", "--progress", "0.5", "--flight-time", "3"},
       "--flight-time has no effect on the progress screen of --progress"},
      {{"--out", "a.png", "--renderer", "fast"}, "--renderer: 'fast' is not immediate or retained"},
      // A letter that is not a camera key is quoted whole, in any script.
      {{"--out", "a.png", "--keys", "\xc3\xa9:3"},
       "--keys: '\xc3\xa9' is not a camera key (W S A D R F I K J L U O)"},
  };
  // Some rows hold two faults and so fix which is reported: "--bogus" without --out is told as the
  // unknown option, not as the missing output.
  for (const Case& c : cases) {
    // The last word labels a failed row. The empty row has no last word, and calling back() on an
    // empty vector is undefined, hence the test first.
    EXPECT_EQ(usageMessage(c.words), c.message) << (c.words.empty() ? "" : c.words.back());
  }
}

}  // namespace

namespace {

TEST(SnapshotOptions, AVideoTakesItsLengthRateAndFormFromItsOptions) {
  SnapshotOptions options = parse({"--video", "flight.MP4", "--seconds", "2.5", "--fps", "24", "--keys", "W:3"});
  EXPECT_EQ(options.video, "flight.MP4");
  EXPECT_TRUE(options.out.empty());
  EXPECT_EQ(options.seconds, 2.5);
  EXPECT_EQ(options.fps, 24u);
  // 2.5 seconds at 24 frames a second are 60 frames.
  EXPECT_EQ(snapshot::videoFrames(options), 60u);
  EXPECT_FALSE(options.lossless);
  EXPECT_FALSE(options.quiet);
  SnapshotOptions defaults = parse({"--video", "-", "--seconds", "1", "--lossless", "--quiet"});
  EXPECT_EQ(defaults.fps, snapshot::DefaultFramesPerSecond);
  // Fixes the default rate as the number 30, where the line before only compares it with its
  // constant.
  EXPECT_EQ(snapshot::videoFrames(defaults), 30u);
  EXPECT_TRUE(defaults.lossless);
  EXPECT_TRUE(defaults.quiet);
  // To the nearest frame: a third of a second at 30 is 10 frames, not 9.
  EXPECT_EQ(snapshot::videoFrames(parse({"--video", "a.webm", "--seconds", "0.3333333", "--fps", "30"})), 10u);
  // 0.02 x 30 = 0.6 rounds up to one frame. The table below has 0.01 seconds, whose 0.3 rounds to
  // none and is refused.
  EXPECT_EQ(snapshot::videoFrames(parse({"--video", "a.webm", "--seconds", "0.02", "--fps", "30"})), 1u);
  // The largest frames FFmpeg opens an encoder for.
  EXPECT_EQ(parse({"--video", "a.webm", "--seconds", "1", "--size", "16384x16128"}).size.height, 16128);
  // The largest square: 16255 + 128 = 16383, and 16383 x 16383 = 268402689 is within 268435455.
  // One pixel more each way gives 16384 x 16384 = 268435456, one too many, which the table below
  // refuses.
  EXPECT_EQ(parse({"--video", "a.webm", "--seconds", "1", "--size", "16255x16255"}).size.width, 16255);
}

// Covers values out of range, options that belong only to a picture or only to a video, and camera
// options that clash with the pilot.
TEST(SnapshotOptions, AVideoIsRefusedWhatItCannotTake) {
  struct Case {
    std::vector<const char*> words;
    std::string message;
  } cases[] = {
      {{"--video", "a.avi", "--seconds", "1"}, "--video: 'a.avi' does not end in .mp4 or .webm"},
      {{"--video", ".webm", "--seconds", "1"}, "--video: '.webm' does not end in .mp4 or .webm"},
      {{"--video", "", "--seconds", "1"}, "--video: the path is empty"},
      {{"--video", "a.webm"}, "--video needs --seconds S, the video's length"},
      // FFmpeg's largest frame, with its margins: 16384x16128 is one.
      {{"--video", "a.webm", "--seconds", "1", "--size", "16384x16129"},
       "--size: 16384x16129 is larger than a video's frame can be ((W + 128) x (H + 128) at most 268435455, such "
       "as 16384x16128)"},
      {{"--video", "a.webm", "--seconds", "1", "--size", "16256x16256"},
       "--size: 16256x16256 is larger than a video's frame can be ((W + 128) x (H + 128) at most 268435455, such "
       "as 16384x16128)"},
      {{"--video", "a.webm", "--seconds", "0"}, "--seconds: '0' is not a length above 0"},
      {{"--video", "a.webm", "--seconds", "-2"}, "--seconds: '-2' is not a length above 0"},
      {{"--video", "a.webm", "--seconds", "1e999"}, "--seconds: '1e999' is out of range"},
      {{"--video", "a.webm", "--seconds", "0.01"}, "--seconds: shorter than one frame at 30 frames a second"},
      {{"--video", "a.webm", "--seconds", "1e9", "--fps", "240"},
       "--seconds: more than 4294967295 frames at 240 frames a second"},
      {{"--video", "a.webm", "--seconds", "1", "--fps", "0"}, "--fps: '0' is not a whole number from 1 to 240"},
      {{"--video", "a.webm", "--seconds", "1", "--fps", "241"}, "--fps: '241' is not a whole number from 1 to 240"},
      {{"--video", "a.webm", "--seconds", "1", "--fps", "29.97"}, "--fps: '29.97' is not a whole number from 1 to 240"},
      {{"--video", "a.webm", "--seconds", "1", "--fps", "-1"}, "--fps: '-1' is not a whole number from 1 to 240"},
      {{"--video", "a.webm", "--seconds", "1", "--out", "a.png"}, "--out and --video: one output at a time"},
      {{"--video", "a.webm", "--seconds", "1", "--frames", "2"}, "--frames is for a picture, not a video"},
      {{"--video", "a.webm", "--seconds", "1", "--angles-before", "1,2,3"},
       "--angles-before is for a picture, not a video"},
      {{"--video", "a.webm", "--seconds", "1", "--progress", "0.5"}, "--progress is for a picture, not a video"},
      {{"--out", "a.png", "--seconds", "1"}, "--seconds is for a video: --video FILE"},
      {{"--out", "a.png", "--fps", "25"}, "--fps is for a video: --video FILE"},
      {{"--out", "a.png", "--quiet"}, "--quiet is for a video: --video FILE"},
      {{"--out", "a.png", "--lossless"}, "--lossless is for a video: --video FILE"},
      {{"--video", "a.webm", "--seconds", "1", "--quiet=yes"}, "--quiet takes no value"},
      {{"--video", "a.webm", "--seconds", "1", "--offset", "1,2,3"},
       "--offset places the camera that --keys moves; without them the pilot flies the video"},
      {{"--video", "a.webm", "--seconds", "1", "--keys", "W:1", "--flight-time", "2", "--angles", "1,2,3"},
       "--angles cannot go with --flight-time, whose pilot places the camera"},
  };
  // Each row here has at least two words, so the second can be the label without a check; a
  // shorter row would need one, as in the table for pictures.
  for (const Case& c : cases) EXPECT_EQ(usageMessage(c.words), c.message) << c.words[1];
}

}  // namespace
