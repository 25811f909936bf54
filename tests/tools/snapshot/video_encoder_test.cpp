// The encoder module on pictures made here, written through the sinks the
// tool uses (and one that fails), read back with FFmpeg's decoders; and the
// encoder's thread fed while frames are drawn, as the tool feeds it.
// Labelled threads: the thread test build runs them too.
#include "video/video_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "snapshot/video_module.h"
#include "snapshot/video_recording.h"
#include "snapshot/video_sinks.h"
#include "support/files.h"
#include "system/output_file.h"
#include "video_reading.h"

namespace {

namespace fs = std::filesystem;
using video::Container;
using video::EncoderDesc;

// Noise, which no encoder can predict: a lossless one must still give every
// byte back. Rows bottom-up, as the GL reads them.
std::vector<Picture> noise(int width, int height, int count) {
  std::mt19937 random(7);
  std::vector<Picture> pictures(static_cast<size_t>(count));
  for (Picture& picture : pictures) {
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (uint8_t& byte : picture.rgb) byte = static_cast<uint8_t>(random());
  }
  return pictures;
}

// Stripes that move a little each frame: something for the encoder to
// search and predict, as it does on the city.
std::vector<Picture> movingStripes(int width, int height, int count) {
  std::vector<Picture> pictures(static_cast<size_t>(count));
  for (int frame = 0; frame < count; ++frame) {
    Picture& picture = pictures[static_cast<size_t>(frame)];
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool light = ((x + frame * 3) / 16 + (y + frame) / 12) % 2 == 0;
        picture.rgb.push_back(light ? 200 : 60);
        picture.rgb.push_back(static_cast<uint8_t>(x * y + frame));
        picture.rgb.push_back(static_cast<uint8_t>(x * 7 + y * 3 + frame * 5));
      }
    }
  }
  return pictures;
}

Picture flat(int width, int height, const uint8_t (&rgb)[3]) {
  Picture picture{width, height, {}};
  for (int pixel = 0; pixel < width * height; ++pixel) picture.rgb.insert(picture.rgb.end(), rgb, rgb + 3);
  return picture;
}

// The picture's rows top row first, as a decoder gives them.
std::vector<uint8_t> topDown(const Picture& picture) {
  const size_t row = static_cast<size_t>(picture.width) * 3;
  std::vector<uint8_t> rows;
  for (int y = picture.height - 1; y >= 0; --y) {
    rows.insert(rows.end(), picture.rgb.begin() + static_cast<long>(y * row),
                picture.rgb.begin() + static_cast<long>((y + 1) * row));
  }
  return rows;
}

// A stream in memory, as a pipe takes it: in order, never gone back over.
class StreamInMemory : public video::ByteSink {
 public:
  void write(const uint8_t* data, size_t size) override { bytes.append(reinterpret_cast<const char*>(data), size); }
  bool seekable() const override { return false; }
  void seek(uint64_t) override { ADD_FAILURE() << "a stream was asked to seek"; }
  size_t readAt(uint8_t*, size_t, uint64_t) override {
    ADD_FAILURE() << "a stream was asked to read back";
    return 0;
  }
  std::string bytes;
};

// A file whose disk fills after `room` bytes, or whose seek fails.
class FailingSink : public video::ByteSink {
 public:
  FailingSink(size_t room, bool seekFails) : room(room), seekFails(seekFails) {}
  void write(const uint8_t*, size_t size) override {
    if (size > room) throw sys::WriteFailure("cannot write 'flight.webm': No space left on device");
    room -= size;
  }
  bool seekable() const override { return true; }
  void seek(uint64_t) override {
    if (seekFails) throw sys::WriteFailure("cannot write 'flight.webm': Input/output error");
  }
  size_t readAt(uint8_t*, size_t, uint64_t) override { return 0; }

 private:
  size_t room;
  bool seekFails;
};

EncoderDesc descOf(int width, int height, Container container, bool lossless, unsigned threads = 2) {
  EncoderDesc desc;
  desc.width = width;
  desc.height = height;
  desc.fps = 10;
  desc.container = container;
  desc.lossless = lossless;
  desc.threads = threads;
  return desc;
}

// The module this build made, loaded as the tool loads it.
std::unique_ptr<video::FrameEncoder> open(const EncoderDesc& desc, video::ByteSink& sink) {
  return video::openEncoder(desc, sink, VIDEO_MODULE);
}

void encode(const EncoderDesc& desc, video::ByteSink& sink, const std::vector<Picture>& pictures) {
  std::unique_ptr<video::FrameEncoder> encoder = open(desc, sink);
  for (const Picture& picture : pictures) encoder->addFrame(picture);
  encoder->finish();
}

class VideoEncoder : public ::testing::Test {
 protected:
  // The frames written into a file through the tool's own output file.
  std::string toFile(const std::string& name, const EncoderDesc& desc, const std::vector<Picture>& pictures) {
    const std::string path = (scratch.path() / name).string();
    sys::OutputFile file(path);
    video::FileSink sink(file);
    encode(desc, sink, pictures);
    file.commit();
    return path;
  }

  std::string bytesOf(const EncoderDesc& desc, const std::vector<Picture>& pictures) {
    StreamInMemory stream;
    encode(desc, stream, pictures);
    return stream.bytes;
  }

  std::string saved(const std::string& name, const std::string& bytes) {
    const fs::path path = scratch.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  test_support::ScratchFolder scratch{"video-encoder"};
};

TEST_F(VideoEncoder, LosslessGivesBackEveryFrameExactlyInEachContainerAndOnAStream) {
  // Noise: a frame's code is as large as it gets. Odd sides, which 4:2:0
  // could not hold; and a frame wide enough for two tile columns, which
  // four threads could share.
  const struct {
    int width, height;
    unsigned threads;
  } sizes[] = {{37, 23, 2}, {520, 16, 4}};
  for (const auto& size : sizes) {
    const std::vector<Picture> pictures = noise(size.width, size.height, 6);
    const EncoderDesc webm = descOf(size.width, size.height, Container::WebM, true, size.threads);
    const EncoderDesc mp4 = descOf(size.width, size.height, Container::Mp4, true, size.threads);
    const std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
    struct Case {
      const char* name;
      std::string path;
      const char* demuxer;
    } cases[] = {
        {"mp4", toFile(tag + ".mp4", mp4, pictures), "mov,mp4,m4a,3gp,3g2,mj2"},
        {"webm", toFile(tag + ".webm", webm, pictures), "matroska,webm"},
        {"stream", saved(tag + "-stream.webm", bytesOf(webm, pictures)), "matroska,webm"},
    };
    for (const Case& c : cases) {
      const DecodedVideo video = readVideo(c.path);
      ASSERT_TRUE(video.ok) << tag << " " << c.name << ": " << video.message;
      EXPECT_EQ(video.container, c.demuxer) << c.name;
      EXPECT_EQ(video.codec, "vp9") << c.name;
      EXPECT_EQ(video.pixelFormat, "gbrp") << c.name;
      EXPECT_EQ(video.colourSpace, "gbr") << c.name;
      EXPECT_EQ(video.width, size.width);
      EXPECT_EQ(video.height, size.height);
      ASSERT_EQ(video.rgb.size(), pictures.size()) << tag << " " << c.name;
      for (size_t frame = 0; frame < pictures.size(); ++frame) {
        EXPECT_TRUE(video.rgb[frame] == topDown(pictures[frame]))
            << tag << " " << c.name << ": frame " << frame << " differs";
      }
    }
  }
}

TEST_F(VideoEncoder, AVideoIsTaggedAsItIsCodedAndLastsItsFrames) {
  // The sky: a flat colour comes back as it went in, near enough, only if
  // the conversion and the tags agree.
  const uint8_t sky[3] = {102, 153, 230};
  const std::vector<Picture> pictures(25, flat(64, 48, sky));
  for (Container container : {Container::Mp4, Container::WebM}) {
    const char* name = container == Container::Mp4 ? "sky.mp4" : "sky.webm";
    const DecodedVideo video = readVideo(toFile(name, descOf(64, 48, container, false), pictures));
    ASSERT_TRUE(video.ok) << name << ": " << video.message;
    EXPECT_EQ(video.pixelFormat, "yuv420p") << name;
    EXPECT_EQ(video.colourSpace, "bt709") << name;
    EXPECT_EQ(video.colourRange, "tv") << name;
    EXPECT_EQ(video.primaries, "bt709") << name;
    EXPECT_EQ(video.transfer, "bt709") << name;
    EXPECT_EQ(video.framesPerSecond, 10) << name;
    EXPECT_EQ(video.declaredFramesPerSecond, 10) << name;
    EXPECT_DOUBLE_EQ(video.seconds, 2.5) << name;
    ASSERT_EQ(video.rgb.size(), pictures.size()) << name;
    // A place to seek to every two seconds, and none between.
    for (size_t frame = 0; frame < video.keyframes.size(); ++frame) {
      EXPECT_EQ(video.keyframes[frame], frame % 20 == 0) << name << ": frame " << frame;
    }
    const std::vector<uint8_t>& last = video.rgb.back();
    for (size_t at = 0; at < last.size(); at += 3) {
      for (int channel = 0; channel < 3; ++channel) {
        ASSERT_NEAR(last[at + channel], sky[channel], 2) << name << ": pixel " << at / 3 << ", channel " << channel;
      }
    }
  }
}

TEST_F(VideoEncoder, TheBytesFollowFromTheFramesAloneWhateverTheThreads) {
  // Wide enough for two tiles of 256 pixels, which threads share, and
  // rows that threads could share too (where libvpx's row threads are on,
  // 1 and 4 threads differ here).
  const std::vector<Picture> pictures = movingStripes(640, 128, 12);
  const std::string one = bytesOf(descOf(640, 128, Container::WebM, false, 1), pictures);
  EXPECT_TRUE(one == bytesOf(descOf(640, 128, Container::WebM, false, 1), pictures)) << "two runs differ";
  EXPECT_TRUE(one == bytesOf(descOf(640, 128, Container::WebM, false, 4), pictures)) << "1 and 4 threads differ";
  const std::string mp4 = test_support::fileContents(toFile("1.mp4", descOf(640, 128, Container::Mp4, false, 1), pictures));
  EXPECT_TRUE(mp4 == test_support::fileContents(toFile("4.mp4", descOf(640, 128, Container::Mp4, false, 4), pictures)));
}

TEST_F(VideoEncoder, AWriteThatFailsIsTheSinksOwnFailure) {
  const std::vector<Picture> pictures = noise(64, 48, 30);
  const size_t whole = bytesOf(descOf(64, 48, Container::WebM, false), pictures).size();
  struct Case {
    const char* name;
    size_t room;
    bool seekFails;
    const char* message;
  } cases[] = {
      {"header", 0, false, "cannot write 'flight.webm': No space left on device"},
      {"frames", whole / 2, false, "cannot write 'flight.webm': No space left on device"},
      {"index", 1u << 30, true, "cannot write 'flight.webm': Input/output error"},
  };
  for (const Case& c : cases) {
    FailingSink sink(c.room, c.seekFails);
    try {
      encode(descOf(64, 48, Container::WebM, false), sink, pictures);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const sys::WriteFailure& failure) {
      EXPECT_STREQ(failure.what(), c.message) << c.name;
    }
  }
}

TEST_F(VideoEncoder, ADescOutsideItsRangesIsRefused) {
  StreamInMemory stream;
  EncoderDesc noRate = descOf(8, 8, Container::WebM, false);
  noRate.fps = 0;
  EncoderDesc tooFast = noRate;
  tooFast.fps = video::MaxFramesPerSecond + 1;
  EncoderDesc noThread = descOf(8, 8, Container::WebM, false, 0);
  for (const EncoderDesc& desc : {descOf(0, 8, Container::WebM, false), descOf(8, 16385, Container::WebM, false),
                                  descOf(16384, 16129, Container::WebM, false), noRate, tooFast, noThread,
                                  descOf(8, 8, Container::Mp4, false)}) {
    EXPECT_THROW(open(desc, stream), std::invalid_argument)
        << desc.width << "x" << desc.height << " at " << desc.fps << ", " << desc.threads << " threads";
  }
  EXPECT_TRUE(stream.bytes.empty());
  std::unique_ptr<video::FrameEncoder> encoder = open(descOf(8, 8, Container::WebM, false), stream);
  EXPECT_THROW(encoder->addFrame(flat(8, 9, {0, 0, 0})), std::invalid_argument);
}

// The drawing and the encoder's thread as the tool runs them, with frames
// made here in place of the GL's.
TEST_F(VideoEncoder, WhileFramesAreDrawnEachReachesTheEncoderInItsTurn) {
  const std::vector<Picture> pictures = noise(48, 32, 40);
  StreamInMemory stream;
  std::unique_ptr<video::FrameEncoder> encoder = open(descOf(48, 32, Container::WebM, true), stream);
  std::vector<uint64_t> told;
  video::encodeWhileDrawing(
      pictures.size(), [&](uint64_t frame) { return pictures[frame]; }, *encoder,
      [&](uint64_t drawn) { told.push_back(drawn); });
  const DecodedVideo video = readVideo(saved("handed.webm", stream.bytes));
  ASSERT_TRUE(video.ok) << video.message;
  ASSERT_EQ(video.rgb.size(), pictures.size());
  for (size_t frame = 0; frame < pictures.size(); ++frame) {
    EXPECT_TRUE(video.rgb[frame] == topDown(pictures[frame])) << "frame " << frame;
  }
  ASSERT_EQ(told.size(), pictures.size() + 1);
  for (size_t at = 0; at < told.size(); ++at) EXPECT_EQ(told[at], at);
}

TEST_F(VideoEncoder, AFailureOnEitherSideStopsBothAndIsWhatIsThrown) {
  const std::vector<Picture> pictures = noise(48, 32, 4);
  constexpr uint64_t Frames = 1000;
  // The disk fills once the first of FFmpeg's buffers goes out: the
  // drawing stops long before its last frame.
  FailingSink full(100, false);
  std::unique_ptr<video::FrameEncoder> toFull = open(descOf(48, 32, Container::WebM, true), full);
  uint64_t drawn = 0;
  const auto draw = [&](uint64_t frame) {
    ++drawn;
    return pictures[frame % pictures.size()];
  };
  try {
    video::encodeWhileDrawing(Frames, draw, *toFull);
    ADD_FAILURE() << "the full disk was not said";
  } catch (const sys::WriteFailure& failure) {
    EXPECT_STREQ(failure.what(), "cannot write 'flight.webm': No space left on device");
  }
  EXPECT_LT(drawn, Frames);
  // A frame that cannot be drawn lets the encoder's thread go unfinished.
  StreamInMemory stream;
  std::unique_ptr<video::FrameEncoder> encoder = open(descOf(48, 32, Container::WebM, true), stream);
  const auto failing = [&](uint64_t frame) {
    if (frame == 5) throw std::runtime_error("the GL went away");
    return pictures[frame % pictures.size()];
  };
  EXPECT_THROW(video::encodeWhileDrawing(Frames, failing, *encoder), std::runtime_error);
}

TEST(VideoContainer, IsTheNamesExtensionInAnyLetterCase) {
  struct Case {
    const char* name;
    std::optional<Container> container;
  } cases[] = {
      {"flight.mp4", Container::Mp4}, {"F.MP4", Container::Mp4},        {"a/b.webm", Container::WebM},
      {"x.WebM", Container::WebM},    {".webm", std::nullopt},           {"flight.mkv", std::nullopt},
      {"mp4", std::nullopt},          {"a.mp4/flight", std::nullopt},    {"a.webm.png", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(video::containerOfName(c.name), c.container) << c.name;
}

}  // namespace
