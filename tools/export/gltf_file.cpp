// The model as the bytes of a .gltf or a .glb file. tinygltf writes the
// JSON; the buffer, nearly all of the file, goes out from the model's own
// bytes: tinygltf would copy it whole once more for a .glb, and for a .gltf
// hold it as base64 three times over (the text, the JSON value, the
// document), some 60 MB beside a city's model.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <streambuf>

#include "export/gltf_export.h"

namespace exporter {
namespace {

constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char DataUriStart[] = "data:application/octet-stream;base64,";
// Bytes encoded at a time: 64 KiB of base64 text.
constexpr size_t Base64Chunk = 3 * 16384;
// The binary container's words, little-endian: "glTF", version 2, and the
// types of its JSON and BIN chunks.
constexpr uint32_t GlbMagic = 0x46546C67;
constexpr uint32_t GlbVersion = 2;
constexpr uint32_t JsonChunk = 0x4E4F534A;
constexpr uint32_t BinChunk = 0x004E4942;
constexpr size_t ChunkAlignment = 4;

// An output stream whose bytes go straight into a string, which
// std::ostringstream would copy once more at the end.
class StringOutput : public std::streambuf {
 public:
  explicit StringOutput(std::string& bytes) : bytes_(bytes) {}

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) bytes_.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    bytes_.append(data, static_cast<size_t>(size));
    return size;
  }

 private:
  std::string& bytes_;
};

// The model's JSON, without its buffers: one object, "{...}", indented or
// compact, with no line end after it.
std::string jsonWithoutBuffers(const tinygltf::Model& model, bool indented) {
  std::string json;
  StringOutput output(json);
  std::ostream stream(&output);
  // Running out of memory there is std::bad_alloc, not a file cut short.
  stream.exceptions(std::ios::badbit);
  tinygltf::TinyGLTF writer;
  if (!writer.WriteGltfSceneToStream(&model, stream, indented, false) || !stream) {
    throw std::runtime_error("tinygltf could not write the model");
  }
  while (!json.empty() && (json.back() == '\n' || json.back() == ' ')) json.pop_back();
  if (json.size() < 2 || json.front() != '{' || json.back() != '}') {
    throw std::runtime_error("tinygltf wrote no JSON object");
  }
  return json;
}

// The JSON object with `member` added as its last member.
std::string withMember(std::string json, const std::string& member) {
  json.pop_back();
  return json + member;
}

void writeBase64(const std::vector<unsigned char>& data, const ByteSink& sink) {
  std::string text;
  text.reserve(Base64Chunk / 3 * 4);
  for (size_t start = 0; start < data.size(); start += Base64Chunk) {
    const size_t end = std::min(data.size(), start + Base64Chunk);
    text.clear();
    for (size_t i = start; i < end; i += 3) {
      const size_t left = end - i;
      const uint32_t group = static_cast<uint32_t>(data[i]) << 16 |
                             (left > 1 ? static_cast<uint32_t>(data[i + 1]) << 8 : 0) |
                             (left > 2 ? data[i + 2] : 0);
      text += Base64Digits[group >> 18 & 63];
      text += Base64Digits[group >> 12 & 63];
      text += left > 1 ? Base64Digits[group >> 6 & 63] : '=';
      text += left > 2 ? Base64Digits[group & 63] : '=';
    }
    sink(text.data(), text.size());
  }
}

void writeWord(uint32_t word, const ByteSink& sink) {
  const char bytes[4] = {static_cast<char>(word), static_cast<char>(word >> 8),
                         static_cast<char>(word >> 16), static_cast<char>(word >> 24)};
  sink(bytes, sizeof bytes);
}

size_t padding(size_t size) { return (ChunkAlignment - size % ChunkAlignment) % ChunkAlignment; }

// JSON, indented for people who read it, the buffer as one data URI.
void writeText(const tinygltf::Model& model, const std::vector<unsigned char>& data,
               const ByteSink& sink) {
  const std::string json = withMember(
      jsonWithoutBuffers(model, true),
      ",\n  \"buffers\": [\n    {\n      \"byteLength\": " + std::to_string(data.size()) +
          ",\n      \"uri\": \"" + DataUriStart);
  sink(json.data(), json.size());
  writeBase64(data, sink);
  const std::string end = "\"\n    }\n  ]\n}\n";
  sink(end.data(), end.size());
}

// The binary container: a header, the compact JSON padded with spaces, and
// the buffer as the BIN chunk, padded with zeros.
void writeBinary(const tinygltf::Model& model, const std::vector<unsigned char>& data,
                 const ByteSink& sink) {
  std::string json = withMember(jsonWithoutBuffers(model, false),
                                ",\"buffers\":[{\"byteLength\":" + std::to_string(data.size()) + "}]}");
  json.append(padding(json.size()), ' ');
  const size_t binLength = data.size() + padding(data.size());
  const size_t total = 12 + 8 + json.size() + 8 + binLength;
  if (total > UINT32_MAX) throw std::runtime_error("the model is too large for a .glb");
  writeWord(GlbMagic, sink);
  writeWord(GlbVersion, sink);
  writeWord(static_cast<uint32_t>(total), sink);
  writeWord(static_cast<uint32_t>(json.size()), sink);
  writeWord(JsonChunk, sink);
  sink(json.data(), json.size());
  writeWord(static_cast<uint32_t>(binLength), sink);
  writeWord(BinChunk, sink);
  sink(reinterpret_cast<const char*>(data.data()), data.size());
  const char zeros[ChunkAlignment] = {};
  sink(zeros, padding(data.size()));
}

}  // namespace

void writeModel(tinygltf::Model model, GltfFormat format, const ByteSink& sink) {
  if (model.buffers.size() != 1) throw std::logic_error("the model should have one buffer");
  const std::vector<unsigned char> data = std::move(model.buffers[0].data);
  model.buffers.clear();
  if (format == GltfFormat::Binary) {
    writeBinary(model, data, sink);
  } else {
    writeText(model, data, sink);
  }
}

std::string serialise(tinygltf::Model model, GltfFormat format) {
  std::string bytes;
  writeModel(std::move(model), format, [&](const char* data, size_t size) { bytes.append(data, size); });
  return bytes;
}

}  // namespace exporter
