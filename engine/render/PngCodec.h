#pragma once
// Reads and writes PNG images as tightly packed 8-bit RGBA rows, top row first.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class PngCodec {
 public:
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
  };

  // False with `error` set when the bytes are not a readable PNG.
  static bool Decode(std::span<const uint8_t> bytes, Image& out, std::string* error = nullptr);
  // Reads only the header: the image's size; false (with `error`) when it is not a PNG.
  static bool ReadSize(std::span<const uint8_t> bytes, int& width, int& height, std::string* error = nullptr);
  static bool Encode(const Image& image, std::vector<uint8_t>& out, std::string* error = nullptr);
  // Writes to a temporary file beside `path` and renames it, so a reader never sees half a file.
  static bool WriteFile(const std::string& path, const Image& image, std::string* error = nullptr);
  static bool ReadFile(const std::string& path, Image& out, std::string* error = nullptr);
};

}  // namespace engine
