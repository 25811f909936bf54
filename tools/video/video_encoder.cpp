#include "video/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "cli/arguments.h"

namespace video {
namespace {

// libvpx's VP9 encoder in its real-time mode at its fastest setting: the
// flight is drawn at tens of frames a second and the encoder should not be
// what a recording waits for. Constant quality (CRF 32 of 63) instead of
// a bit rate: the size follows the picture.
const char* const CodecName = "libvpx-vp9";
constexpr int RealTimeSpeed = 8;
constexpr int ConstantQuality = 32;

// The buffer between FFmpeg's writer and the sink.
constexpr int SinkBufferBytes = 64 * 1024;

// FFmpeg 6.1 made the write callback's buffer const.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WrittenBytes = const uint8_t*;
#else
using WrittenBytes = uint8_t*;
#endif

std::string ffmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// FFmpeg's own lines would break the tool's one line on stderr: the errors
// it logs are kept instead, and said with the failure they explain
// (libvpx's "Memory allocation error" behind an "Invalid data" code).
std::mutex loggedError;
std::string loggedErrors;

void keepErrors(void*, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  char line[512];
  std::vsnprintf(line, sizeof line, format, arguments);
  std::string text = line;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  text.erase(0, text.find_first_not_of(" \t"));
  std::lock_guard<std::mutex> lock(loggedError);
  // One failure logs a line or two; a few are enough to say it.
  if (text.empty() || loggedErrors.size() > sizeof line) return;
  loggedErrors += (loggedErrors.empty() ? "" : "; ") + text;
}

std::string takeLoggedError() {
  std::lock_guard<std::mutex> lock(loggedError);
  std::string text;
  text.swap(loggedErrors);
  return text;
}

void validate(const EncoderDesc& desc, const ByteSink& sink) {
  if (desc.width < 1 || desc.width > cli::MaxImageSide || desc.height < 1 || desc.height > cli::MaxImageSide)
    throw std::invalid_argument("video: the size is outside 1 to MaxImageSide");
  if (!frameSizeFits(desc.width, desc.height)) throw std::invalid_argument("video: the frame is too large");
  if (desc.fps < 1 || desc.fps > MaxFramesPerSecond)
    throw std::invalid_argument("video: frames a second outside 1 to MaxFramesPerSecond");
  if (desc.threads < 1) throw std::invalid_argument("video: no encoder thread");
  if (desc.container == Container::Mp4 && !sink.seekable())
    throw std::invalid_argument("video: an MP4 needs a sink that can seek");
}

// Where a callback from FFmpeg reads back what went to the sink (the MP4's
// second pass, which moves its index to the front).
struct ReadBack {
  ByteSink* sink;
  uint64_t position = 0;
};

}  // namespace

// The encoder of this module: the one FrameEncoder.
class VideoEncoder : public FrameEncoder {
 public:
  VideoEncoder(const EncoderDesc& desc, ByteSink& sink);
  ~VideoEncoder() override;
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  void addFrame(const Picture& picture) override;
  void finish() override;

  struct State;

 private:
  std::unique_ptr<State> state;
};

struct VideoEncoder::State {
  EncoderDesc desc;
  ByteSink& sink;
  // What the sink threw inside a callback from FFmpeg, rethrown once
  // FFmpeg has returned: an exception must not cross its C frames.
  std::exception_ptr sinkFailure;
  uint64_t position = 0;  // of the next write
  uint64_t size = 0;      // of what was written

  AVFormatContext* format = nullptr;
  AVIOContext* output = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  SwsContext* conversion = nullptr;
  // The picture's rows, top first, in a buffer of FFmpeg's: swscale's
  // vector code reads up to 16 bytes past the end of a row, which past the
  // last one is past the picture's own buffer; FFmpeg's frames are padded.
  AVFrame* rgb = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  uint64_t frames = 0;
  bool finished = false;

  State(const EncoderDesc& desc, ByteSink& sink) : desc(desc), sink(sink) {}
  ~State();

  void openCodec();
  void openContainer();
  void openConversion();
  void writePackets();
  // Throws for a failed FFmpeg call: the sink's own failure first.
  void check(int result, const char* what);
  void rethrowSinkFailure();

  // FFmpeg's callbacks: C, so each catches what the sink throws.
  static int writeToSink(void* opaque, WrittenBytes data, int size);
  static int64_t seekSink(void* opaque, int64_t offset, int whence);
  static int openReadBack(AVFormatContext* format, AVIOContext** context, const char* url, int flags,
                          AVDictionary** options);
};

int VideoEncoder::State::writeToSink(void* opaque, WrittenBytes data, int size) {
  auto* state = static_cast<State*>(opaque);
  try {
    state->sink.write(data, static_cast<size_t>(size));
  } catch (...) {
    state->sinkFailure = std::current_exception();
    return AVERROR(EIO);
  }
  state->position += static_cast<uint64_t>(size);
  state->size = std::max(state->size, state->position);
  return size;
}

int64_t VideoEncoder::State::seekSink(void* opaque, int64_t offset, int whence) {
  auto* state = static_cast<State*>(opaque);
  if ((whence & AVSEEK_SIZE) != 0) return static_cast<int64_t>(state->size);
  whence &= ~AVSEEK_FORCE;
  const int64_t base = whence == SEEK_CUR   ? static_cast<int64_t>(state->position)
                       : whence == SEEK_END ? static_cast<int64_t>(state->size)
                                            : 0;
  if (offset + base < 0) return AVERROR(EINVAL);
  try {
    state->sink.seek(static_cast<uint64_t>(offset + base));
  } catch (...) {
    state->sinkFailure = std::current_exception();
    return AVERROR(EIO);
  }
  state->position = static_cast<uint64_t>(offset + base);
  return offset + base;
}

namespace {

int readFromSink(void* opaque, uint8_t* data, int size) {
  auto* back = static_cast<ReadBack*>(opaque);
  size_t count = 0;
  try {
    count = back->sink->readAt(data, static_cast<size_t>(size), back->position);
  } catch (...) {
    return AVERROR(EIO);
  }
  if (count == 0) return AVERROR_EOF;
  back->position += count;
  return static_cast<int>(count);
}

int64_t seekReadBack(void* opaque, int64_t offset, int whence) {
  auto* back = static_cast<ReadBack*>(opaque);
  if ((whence & AVSEEK_SIZE) != 0) return AVERROR(ENOSYS);
  whence &= ~AVSEEK_FORCE;
  const int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(back->position) : 0;
  if (whence == SEEK_END || offset + base < 0) return AVERROR(EINVAL);
  back->position = static_cast<uint64_t>(offset + base);
  return offset + base;
}

AVIOContext* newSinkContext(void* opaque, int (*read)(void*, uint8_t*, int), int (*write)(void*, WrittenBytes, int),
                            int64_t (*seek)(void*, int64_t, int)) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(SinkBufferBytes));
  if (buffer == nullptr) throw std::bad_alloc();
  AVIOContext* context =
      avio_alloc_context(buffer, SinkBufferBytes, write != nullptr ? 1 : 0, opaque, read, write, seek);
  if (context == nullptr) {
    av_free(buffer);
    throw std::bad_alloc();
  }
  return context;
}

void freeSinkContext(AVIOContext*& context) {
  if (context == nullptr) return;
  av_freep(&context->buffer);
  avio_context_free(&context);
}

int closeReadBack(AVFormatContext*, AVIOContext* context) {
  delete static_cast<ReadBack*>(context->opaque);
  freeSinkContext(context);
  return 0;
}

}  // namespace

// The container reopens its output by name only to read it back; the
// name is the sink's, whatever it is.
int VideoEncoder::State::openReadBack(AVFormatContext* format, AVIOContext** context, const char*, int flags,
                                      AVDictionary**) {
  if ((flags & AVIO_FLAG_WRITE) != 0) return AVERROR(EPERM);
  auto* state = static_cast<State*>(format->opaque);
  auto* back = new (std::nothrow) ReadBack{&state->sink};
  if (back == nullptr) return AVERROR(ENOMEM);
  try {
    *context = newSinkContext(back, readFromSink, nullptr, seekReadBack);
  } catch (const std::bad_alloc&) {
    delete back;
    return AVERROR(ENOMEM);
  }
  return 0;
}

VideoEncoder::State::~State() {
  sws_freeContext(conversion);
  av_packet_free(&packet);
  av_frame_free(&frame);
  av_frame_free(&rgb);
  avcodec_free_context(&codec);
  avformat_free_context(format);
  freeSinkContext(output);
}

void VideoEncoder::State::rethrowSinkFailure() {
  if (!sinkFailure) return;
  std::exception_ptr failure = sinkFailure;
  sinkFailure = nullptr;
  std::rethrow_exception(failure);
}

void VideoEncoder::State::check(int result, const char* what) {
  if (result >= 0) return;
  rethrowSinkFailure();
  if (result == AVERROR(ENOMEM)) throw std::bad_alloc();
  const std::string logged = takeLoggedError();
  throw EncoderFailure(std::string("video encoder: ") + what + ": " + ffmpegError(result) +
                       (logged.empty() ? "" : " (" + logged + ")"));
}

void VideoEncoder::State::openCodec() {
  const AVCodec* encoder = avcodec_find_encoder_by_name(CodecName);
  if (encoder == nullptr) throw EncoderUnavailable(std::string("FFmpeg has no ") + CodecName + " encoder");
  codec = avcodec_alloc_context3(encoder);
  if (codec == nullptr) throw std::bad_alloc();
  codec->width = desc.width;
  codec->height = desc.height;
  codec->time_base = AVRational{1, static_cast<int>(desc.fps)};
  codec->framerate = AVRational{static_cast<int>(desc.fps), 1};
  codec->gop_size = static_cast<int>(desc.fps * SecondsBetweenKeyframes);
  // libvpx 1.12 (Debian 12's) writes past a buffer of its own when threads
  // share the tiles of a lossless RGB frame (the heap corrupted from two
  // tile columns on, 800 x 600 always): lossless frames take one thread.
  codec->thread_count = desc.lossless ? 1 : static_cast<int>(desc.threads);
  codec->flags |= AV_CODEC_FLAG_BITEXACT;
  codec->color_primaries = AVCOL_PRI_BT709;
  codec->color_trc = AVCOL_TRC_BT709;
  if (desc.lossless) {
    // The GL's red, green and blue as they are: VP9's RGB profile.
    codec->pix_fmt = AV_PIX_FMT_GBRP;
    codec->colorspace = AVCOL_SPC_RGB;
    codec->color_range = AVCOL_RANGE_JPEG;
    av_opt_set_int(codec->priv_data, "lossless", 1, 0);
  } else {
    // 4:2:0 in BT.709's studio range, tagged so: what every player decodes
    // and shows alike.
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->colorspace = AVCOL_SPC_BT709;
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->bit_rate = 0;
    av_opt_set_int(codec->priv_data, "crf", ConstantQuality, 0);
  }
  av_opt_set(codec->priv_data, "deadline", "realtime", 0);
  // Each frame coded as it comes: no frames held back to look ahead.
  av_opt_set_int(codec->priv_data, "lag-in-frames", 0, 0);
  av_opt_set_int(codec->priv_data, "cpu-used", RealTimeSpeed, 0);
  // Threads over tiles only: rows in threads would make the bytes depend
  // on the number of threads.
  av_opt_set_int(codec->priv_data, "row-mt", 0, 0);
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  check(avcodec_open2(codec, encoder, nullptr), "cannot open libvpx-vp9");
}

void VideoEncoder::State::openContainer() {
  const char* name = desc.container == Container::Mp4 ? "mp4" : "webm";
  const int allocated = avformat_alloc_output_context2(&format, nullptr, name, nullptr);
  if (allocated == AVERROR(ENOMEM)) throw std::bad_alloc();
  if (allocated < 0 || format == nullptr) throw EncoderUnavailable(std::string("FFmpeg has no ") + name + " muxer");
  // No time, version or random identifier in the file: one set of frames
  // gives one file.
  format->flags |= AVFMT_FLAG_BITEXACT;
  format->opaque = this;
  format->io_open = openReadBack;
  format->io_close2 = closeReadBack;
  output = newSinkContext(this, nullptr, writeToSink, sink.seekable() ? seekSink : nullptr);
  format->pb = output;
}

void VideoEncoder::State::openConversion() {
  rgb = av_frame_alloc();
  frame = av_frame_alloc();
  packet = av_packet_alloc();
  if (rgb == nullptr || frame == nullptr || packet == nullptr) throw std::bad_alloc();
  rgb->format = AV_PIX_FMT_RGB24;
  rgb->width = desc.width;
  rgb->height = desc.height;
  check(av_frame_get_buffer(rgb, 0), "no frame buffer");
  frame->format = codec->pix_fmt;
  frame->width = desc.width;
  frame->height = desc.height;
  frame->colorspace = codec->colorspace;
  frame->color_range = codec->color_range;
  check(av_frame_get_buffer(frame, 0), "no frame buffer");
  conversion = sws_getContext(desc.width, desc.height, AV_PIX_FMT_RGB24, desc.width, desc.height,
                              codec->pix_fmt, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (conversion == nullptr) throw EncoderFailure("video encoder: no conversion from RGB");
  if (!desc.lossless) {
    // Full-range RGB to BT.709's studio range, as tagged.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(conversion, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  }
}

void VideoEncoder::State::writePackets() {
  for (;;) {
    const int received = avcodec_receive_packet(codec, packet);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
    check(received, "encoding failed");
    // Each frame lasts one tick of the rate: the last one too, so the
    // video is as long as asked.
    if (packet->duration == 0) packet->duration = 1;
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    check(av_write_frame(format, packet), "cannot write a frame");
    av_packet_unref(packet);
  }
}

VideoEncoder::VideoEncoder(const EncoderDesc& desc, ByteSink& sink) {
  validate(desc, sink);
  av_log_set_callback(keepErrors);
  takeLoggedError();
  state = std::make_unique<State>(desc, sink);
  state->openContainer();
  state->openCodec();
  state->stream = avformat_new_stream(state->format, nullptr);
  if (state->stream == nullptr) throw std::bad_alloc();
  state->stream->time_base = state->codec->time_base;
  // Said in the container too (WebM's default duration), for readers that
  // take the rate from the header rather than the frames' times: without
  // it GStreamer's discoverer, and the players on it, show no frame rate.
  state->stream->avg_frame_rate = state->codec->framerate;
  state->check(avcodec_parameters_from_context(state->stream->codecpar, state->codec), "no stream parameters");
  state->openConversion();
  AVDictionary* options = nullptr;
  // The index at the front, so a browser starts playing before the whole
  // file has come.
  if (desc.container == Container::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
  const int written = avformat_write_header(state->format, &options);
  av_dict_free(&options);
  state->check(written, "cannot write the header");
}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::addFrame(const Picture& picture) {
  State& s = *state;
  if (picture.width != s.desc.width || picture.height != s.desc.height ||
      picture.rgb.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3)
    throw std::invalid_argument("video: a frame of another size");
  s.check(av_frame_make_writable(s.frame), "no frame buffer");
  // The picture's rows are bottom-up: the last one first.
  const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
  for (int row = 0; row < picture.height; ++row) {
    std::memcpy(s.rgb->data[0] + static_cast<std::ptrdiff_t>(row) * s.rgb->linesize[0],
                picture.rgb.data() + static_cast<size_t>(picture.height - 1 - row) * rowBytes, rowBytes);
  }
  sws_scale(s.conversion, s.rgb->data, s.rgb->linesize, 0, picture.height, s.frame->data, s.frame->linesize);
  s.frame->pts = static_cast<int64_t>(s.frames);
  s.check(avcodec_send_frame(s.codec, s.frame), "encoding failed");
  ++s.frames;
  s.writePackets();
}

void VideoEncoder::finish() {
  State& s = *state;
  if (s.finished) return;
  s.check(avcodec_send_frame(s.codec, nullptr), "encoding failed");
  s.writePackets();
  s.check(av_write_trailer(s.format), "cannot write the end of the file");
  avio_flush(s.output);
  s.check(s.output->error, "cannot write");
  s.finished = true;
}

}  // namespace video

// The module's entry points, found by name (video_encoder.h).
extern "C" __attribute__((visibility("default"))) video::FrameEncoder* cityVideoOpenEncoder(
    const video::EncoderDesc& desc, video::ByteSink& sink) {
  return new video::VideoEncoder(desc, sink);
}

extern "C" __attribute__((visibility("default"))) const char* cityVideoModuleVersion() { return SAMPLE_VERSION; }
