/*
 * Demuxes and decodes the video stream of one file into a DecodedVideo. readVideo opens the file,
 * notes the stated rate, probes the streams, copies out the chosen stream's properties and opens a
 * decoder. It then feeds packets one at a time, and after each one receiveFrames drains the
 * decoder and toRgb converts what came out. The FFmpeg objects live in one Decoding that these
 * steps share. A failure returns early with message set and ok still false, possibly with some
 * frames already collected.
 */
#include "video_reading.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace {

std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

std::string orEmpty(const char* text) { return text != nullptr ? text : ""; }

// A whole rate; 0 for none or a fraction.
int wholeRate(AVRational rate) { return rate.den != 0 && rate.num % rate.den == 0 ? rate.num / rate.den : 0; }

// The converter's matrix for a tagged colour space.
int swsColourSpace(AVColorSpace space) {
  switch (space) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    default: return SWS_CS_DEFAULT;
  }
}

// Owns the FFmpeg objects of one readVideo call, so each early return there releases them. The
// members start null because the release functions accept null, whatever point the set-up had
// reached.
struct Decoding {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* conversion = nullptr;
  ~Decoding() {
    sws_freeContext(conversion);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

std::vector<uint8_t> toRgb(Decoding& d, const AVFrame& frame) {
  // Hands back the same context while the size and format stay the same, and replaces it when a
  // frame changes them, so the pointer must be stored again on each call.
  d.conversion = sws_getCachedContext(d.conversion, frame.width, frame.height,
                                      static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                                      AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                      nullptr, nullptr, nullptr);
  const int* matrix = sws_getCoefficients(swsColourSpace(frame.colorspace));
  // The output is asked for in full range (the 1 after the second matrix). Brightness 0 with
  // contrast and saturation of 1 << 16, which is 1.0 in 16.16 fixed point, leave the picture
  // unadjusted.
  sws_setColorspaceDetails(d.conversion, matrix, frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0, matrix, 1, 0,
                           1 << 16, 1 << 16);
  // Rows are packed without padding, width * 3 bytes each. The cast makes the multiplication run
  // in size_t rather than int.
  std::vector<uint8_t> rgb(static_cast<size_t>(frame.width) * frame.height * 3);
  uint8_t* const planes[] = {rgb.data()};
  const int strides[] = {frame.width * 3};
  sws_scale(d.conversion, frame.data, frame.linesize, 0, frame.height, planes, strides);
  return rgb;
}

// Takes every frame the decoder has now.
bool receiveFrames(Decoding& d, DecodedVideo& video) {
  for (;;) {
    const int received = avcodec_receive_frame(d.codec, d.frame);
    // EAGAIN means the decoder wants another packet, EOF that it has been drained. Both end this
    // round without being errors.
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) {
      video.message = "decoding: " + errorText(received);
      return false;
    }
#ifdef AV_FRAME_FLAG_KEY
    video.keyframes.push_back((d.frame->flags & AV_FRAME_FLAG_KEY) != 0);
#else
    video.keyframes.push_back(d.frame->key_frame != 0);
#endif
    video.colourSpace = orEmpty(av_color_space_name(d.frame->colorspace));
    video.colourRange = orEmpty(av_color_range_name(d.frame->color_range));
    video.rgb.push_back(toRgb(d, *d.frame));
    av_frame_unref(d.frame);
  }
}

}  // namespace

DecodedVideo readVideo(const std::string& path) {
  DecodedVideo video;
  Decoding d;
  int result = avformat_open_input(&d.format, path.c_str(), nullptr, nullptr);
  if (result < 0) {
    video.message = "cannot open " + path + ": " + errorText(result);
    return video;
  }
  // Must run before avformat_find_stream_info, which can fill avg_frame_rate with its own
  // estimate. With several video streams the last one's rate stays.
  for (unsigned at = 0; at < d.format->nb_streams; ++at) {
    const AVStream* stream = d.format->streams[at];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) video.declaredFramesPerSecond = wholeRate(stream->avg_frame_rate);
  }
  result = avformat_find_stream_info(d.format, nullptr);
  const int index = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (result < 0 || index < 0) {
    video.message = "no video stream in " + path;
    return video;
  }
  const AVStream* stream = d.format->streams[index];
  const AVCodecParameters* parameters = stream->codecpar;
  video.container = d.format->iformat->name;
  video.codec = avcodec_get_name(parameters->codec_id);
  video.pixelFormat = orEmpty(av_get_pix_fmt_name(static_cast<AVPixelFormat>(parameters->format)));
  video.primaries = orEmpty(av_color_primaries_name(parameters->color_primaries));
  video.transfer = orEmpty(av_color_transfer_name(parameters->color_trc));
  video.width = parameters->width;
  video.height = parameters->height;
  // A rate such as 30000/1001 is not whole and gives 0 here.
  video.framesPerSecond = wholeRate(stream->avg_frame_rate);
  if (d.format->duration != AV_NOPTS_VALUE) video.seconds = static_cast<double>(d.format->duration) / AV_TIME_BASE;

  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  d.codec = decoder != nullptr ? avcodec_alloc_context3(decoder) : nullptr;
  d.frame = av_frame_alloc();
  d.packet = av_packet_alloc();
  if (d.codec == nullptr || d.frame == nullptr || d.packet == nullptr ||
      avcodec_parameters_to_context(d.codec, parameters) < 0 || avcodec_open2(d.codec, decoder, nullptr) < 0) {
    video.message = "no decoder for " + video.codec;
    return video;
  }
  while ((result = av_read_frame(d.format, d.packet)) >= 0) {
    const bool ours = d.packet->stream_index == index;
    const int sent = ours ? avcodec_send_packet(d.codec, d.packet) : 0;
    // The packet is reused by the next read, so its data is released here, before the error check
    // can return.
    av_packet_unref(d.packet);
    if (sent < 0) {
      video.message = "decoding: " + errorText(sent);
      return video;
    }
    if (!receiveFrames(d, video)) return video;
  }
  // The loop ends on any negative result; only end of file means that the whole file was read.
  if (result != AVERROR_EOF) {
    video.message = "reading " + path + ": " + errorText(result);
    return video;
  }
  // A null packet starts draining. Without it, frames that the decoder still holds back would be
  // missing from the end.
  avcodec_send_packet(d.codec, nullptr);
  video.ok = receiveFrames(d, video);
  return video;
}
