#pragma once
// Small generated files for the asset, template and audio tests: PCM WAV, Ogg page
// headers, PNG images and a scratch folder.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/render/PngCodec.h"

namespace assettest {

inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// 16-bit PCM WAV of `frames` sample frames of a quiet square wave. An optional chunk
// before "data" checks that readers skip chunks they do not know.
inline std::vector<std::uint8_t> MakeWav(int rate, int channels, int frames,
                                         bool extraChunk = false) {
  std::vector<std::uint8_t> b;
  const std::uint32_t dataSize = static_cast<std::uint32_t>(frames * channels * 2);
  PutTag(b, "RIFF");
  Put32(b, 0);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, static_cast<std::uint16_t>(channels));
  Put32(b, static_cast<std::uint32_t>(rate));
  Put32(b, static_cast<std::uint32_t>(rate * channels * 2));
  Put16(b, static_cast<std::uint16_t>(channels * 2));
  Put16(b, 16);
  if (extraChunk) {
    PutTag(b, "LIST");
    Put32(b, 3);  // odd size: padded to 4
    b.insert(b.end(), {'a', 'b', 'c', 0});
  }
  PutTag(b, "data");
  Put32(b, dataSize);
  for (int i = 0; i < frames * channels; ++i) Put16(b, (i / 50) % 2 ? 0x0400 : 0xFC00);
  const std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

// The page skeleton of an Ogg Vorbis stream: an identification header on the first page
// and a last page whose granule position is `samples`. Enough for header reading (not
// for decoding).
inline std::vector<std::uint8_t> MakeOggHeaders(int rate, int channels, std::uint64_t samples) {
  std::vector<std::uint8_t> b;
  auto page = [&](std::uint8_t type, std::uint64_t granule, std::uint32_t seq,
                  const std::vector<std::uint8_t>& body) {
    PutTag(b, "OggS");
    b.push_back(0);
    b.push_back(type);
    Put32(b, static_cast<std::uint32_t>(granule));
    Put32(b, static_cast<std::uint32_t>(granule >> 32));
    Put32(b, 0x1234);  // serial
    Put32(b, seq);
    Put32(b, 0);  // checksum (not checked by header readers)
    b.push_back(1);
    b.push_back(static_cast<std::uint8_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
  };
  std::vector<std::uint8_t> id = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  Put32(id, 0);
  id.push_back(static_cast<std::uint8_t>(channels));
  Put32(id, static_cast<std::uint32_t>(rate));
  Put32(id, 0);
  Put32(id, 128000);
  Put32(id, 0);
  id.push_back(0xb8);
  id.push_back(1);
  page(2, 0, 0, id);
  page(0, samples / 2, 1, std::vector<std::uint8_t>(40, 0));
  page(4, samples, 2, std::vector<std::uint8_t>(40, 0));
  return b;
}

// A w × h PNG; pixel (x, y) is (x, y, 7, 255).
inline std::vector<std::uint8_t> MakePng(int w, int h) {
  engine::PngCodec::Image image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(x),
                                           static_cast<std::uint8_t>(y), 7, 255});
    }
  }
  std::vector<std::uint8_t> out;
  engine::PngCodec::Encode(image, out);
  return out;
}

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchDir {
 public:
  ScratchDir() {
    static int counter = 0;
    m_path = std::filesystem::temp_directory_path() /
             ("tesmaru-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  std::string operator/(const std::string& rel) const { return (m_path / rel).string(); }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace assettest
