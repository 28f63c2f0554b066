/*
 * Converts between PNG bytes and RGBA pixel vectors through libpng, with file access layered on
 * the in-memory functions. Reading uses libpng's simplified API: Decode and ReadSize share
 * BeginRead, which on success leaves a live png_image that its caller must finish or free. Writing
 * uses the older struct API, whose errors arrive by longjmp, so Encode owns the vectors and libpng
 * structs while WritePng makes the calls that may jump. WriteFile encodes completely before it
 * touches the disk, and ReadFile loads the whole file and hands it to Decode.
 */
#include "engine/render/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Reads the header into `image`; false (freed, with `error`) when it is not a PNG's.
bool BeginRead(std::span<const uint8_t> bytes, png_image& image, std::string* error) {
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    SetError(error, std::string("not a PNG image: ") + (bytes.empty() ? "no data" : image.message));
    png_image_free(&image);
    return false;
  }
  return true;
}
}  // namespace

bool PngCodec::Decode(std::span<const uint8_t> bytes, Image& out, std::string* error) {
  png_image image;
  if (!BeginRead(bytes, image, error)) return false;
  // Must be set before PNG_IMAGE_SIZE, which depends on it: a 2 × 3 image then needs 2 * 3 * 4 =
  // 24 bytes. libpng converts palette, grey or 16-bit sources to this format.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    SetError(error, std::string("corrupt PNG image: ") + image.message);
    png_image_free(&image);
    return false;
  }
  // `out` is touched only after a complete read, so a failed decode leaves the caller's image as
  // it was.
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(pixels);
  return true;
}

bool PngCodec::ReadSize(std::span<const uint8_t> bytes, int& width, int& height, std::string* error) {
  png_image image;
  if (!BeginRead(bytes, image, error)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  // The read is abandoned after the header, so libpng's state has to be freed by hand.
  png_image_free(&image);
  return true;
}

namespace {
void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// A null flush callback would select libpng's default, which treats the io pointer as a FILE*, and
// here it is a vector.
void FlushNothing(png_structp) {}

// Only plain data lives in this frame, so libpng's longjmp on an error skips no destructor.
bool WritePng(png_structp png, png_infop info, png_bytepp rows, png_uint_32 width, png_uint_32 height, void* sink) {
  // An error in a libpng call below returns here with a nonzero value; Encode then destroys the
  // structs.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, WriteToVector, FlushNothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Screenshots are written while the game runs: fast compression, one cheap filter.
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  png_write_rows(png, rows, height);
  png_write_end(png, info);
  return true;
}
}  // namespace

bool PngCodec::Encode(const Image& in, std::vector<uint8_t>& out, std::string* error) {
  if (in.width <= 0 || in.height <= 0 ||
      in.rgba.size() != static_cast<size_t>(in.width) * static_cast<size_t>(in.height) * 4) {
    SetError(error, "image size does not match its pixels");
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers both failures, because png_destroy_write_struct accepts a null struct.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    SetError(error, "PNG encoder out of memory");
    return false;
  }
  out.clear();
  std::vector<png_const_bytep> rows(static_cast<size_t>(in.height));
  // Row starts are byte offsets: at width 2, row 1 begins at byte 8. The size check above keeps
  // them in range.
  for (int y = 0; y < in.height; ++y) rows[static_cast<size_t>(y)] = &in.rgba[static_cast<size_t>(y) * in.width * 4];
  bool ok = WritePng(png, info, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(in.width),
                     static_cast<png_uint_32>(in.height), &out);
  png_destroy_write_struct(&png, &info);
  if (!ok) SetError(error, "PNG encoding failed");
  return ok;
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
    // Flushing here makes a full disk show up as an error; the destructor would swallow it.
    if (!file.flush()) {
      SetError(error, "cannot write " + temp);
      std::remove(temp.c_str());
      return false;
    }
  }
  // The block above has closed the file by now, since Windows does not rename an open one.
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
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return Decode(bytes, out, error);
}

}  // namespace engine
