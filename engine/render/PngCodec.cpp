#include "engine/render/PngCodec.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}
}  // namespace

bool PngCodec::Decode(std::span<const uint8_t> bytes, Image& out, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    SetError(error, std::string("not a PNG image: ") + (bytes.empty() ? "no data" : image.message));
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    SetError(error, std::string("corrupt PNG image: ") + image.message);
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(pixels);
  return true;
}

bool PngCodec::Encode(const Image& in, std::vector<uint8_t>& out, std::string* error) {
  if (in.width <= 0 || in.height <= 0 ||
      in.rgba.size() != static_cast<size_t>(in.width) * static_cast<size_t>(in.height) * 4) {
    SetError(error, "image size does not match its pixels");
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(in.width);
  image.height = static_cast<png_uint_32>(in.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, in.rgba.data(), 0, nullptr)) {
    SetError(error, std::string("PNG encoding failed: ") + image.message);
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, in.rgba.data(), 0, nullptr)) {
    SetError(error, std::string("PNG encoding failed: ") + image.message);
    return false;
  }
  out.resize(size);
  return true;
}

bool PngCodec::WriteFile(const std::string& path, const Image& image, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!Encode(image, bytes, error)) return false;
  std::string temp = path + ".part";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file) {
      SetError(error, "cannot write " + temp);
      return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
      SetError(error, "cannot write " + temp);
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    SetError(error, "cannot rename " + temp + " to " + path);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool PngCodec::ReadFile(const std::string& path, Image& out, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    SetError(error, "cannot open " + path);
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return Decode(bytes, out, error);
}

}  // namespace engine
