/*
 * Holds RGBA pixels with change counters and, for a deferred texture, the PNG bytes they come
 * from. While m_png is non-empty it is the source and m_pixels only a cache, which pixels() fills
 * through Decode and ReleaseDecodedPixels empties. Edits that keep some of the old pixels call
 * Detach first, so that a later decode cannot overwrite them. Changes raise m_version, and those
 * that may alter what was already drawn also bring m_drawnVersion level with it. Destruction
 * reports the id to the process-wide release listeners.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/Log.h"
#include "engine/render/PngCodec.h"

namespace engine {

namespace {
uint64_t s_nextId = 1;
int s_nextListener = 1;
// Never destroyed: textures held by other statics (font atlases) may die after it would.
std::map<int, Texture::ReleaseListener>& Listeners() {
  static auto* listeners = new std::map<int, Texture::ReleaseListener>;
  return *listeners;
}
}  // namespace

Texture::Texture(int width, int height)
    : m_width(std::max(1, width)), m_height(std::max(1, height)), m_id(s_nextId++) {
  m_pixels.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : Texture(width, height) {
  if (!SetPixels(std::move(rgba))) Log::Error("Texture pixels do not match its size");
}

Texture::~Texture() {
  // Copy first: a listener may remove itself.
  auto listeners = Listeners();
  for (auto& [handle, listener] : listeners) listener(m_id);
}

std::shared_ptr<Texture> Texture::FromPng(std::span<const uint8_t> bytes, std::string* error) {
  PngCodec::Image image;
  if (!PngCodec::Decode(bytes, image, error)) return nullptr;
  return std::make_shared<Texture>(image.width, image.height, std::move(image.rgba));
}

std::shared_ptr<Texture> Texture::FromPngFile(const std::string& path, std::string* error) {
  PngCodec::Image image;
  if (!PngCodec::ReadFile(path, image, error)) return nullptr;
  auto texture = std::make_shared<Texture>(image.width, image.height, std::move(image.rgba));
  texture->name = path;
  return texture;
}

std::shared_ptr<Texture> Texture::FromPngDeferred(std::vector<uint8_t> png, std::string* error) {
  int width = 0, height = 0;
  if (!PngCodec::ReadSize(png, width, height, error)) return nullptr;
  // make_shared cannot reach the private default constructor, so the object is created with new.
  std::shared_ptr<Texture> texture(new Texture());
  texture->m_width = std::max(1, width);
  texture->m_height = std::max(1, height);
  texture->m_id = s_nextId++;
  // m_pixels is still empty, which together with a non-empty m_png makes the first pixels() call
  // decode.
  texture->m_png = std::move(png);
  return texture;
}

void Texture::Decode() const {
  PngCodec::Image image;
  std::string error;
  // The size must match what the header promised, because pixel offsets are computed from m_width
  // and m_height. No version changes here: the image is the same, only now in memory.
  if (PngCodec::Decode(m_png, image, &error) && image.width == m_width && image.height == m_height) {
    m_pixels = std::move(image.rgba);
    return;
  }
  Log::Error("Texture " + name + ": " + (error.empty() ? std::string("the image changed size") : error));
  m_pixels.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
  // Nothing to decode again: the transparent pixels are what it is now.
  const_cast<Texture*>(this)->m_png.clear();
}

void Texture::ReleaseDecodedPixels() const {
  // Without a PNG the pixels are the only copy and must stay.
  if (m_png.empty()) return;
  m_pixels.clear();
  m_pixels.shrink_to_fit();
}

void Texture::Detach() {
  if (m_png.empty()) return;
  // Called for its side effect: the pixels must be decoded before the PNG is dropped, or there
  // would be nothing left to decode from.
  pixels();
  m_png.clear();
  m_png.shrink_to_fit();
}

Color32 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
  // Four bytes per pixel, row by row: at width 10, pixel (3, 2) starts at (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = &pixels()[(static_cast<size_t>(y) * m_width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  Detach();
  uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
  ++m_version;
  m_drawnVersion = m_version;
}

bool Texture::SetPixels(std::vector<uint8_t> rgba) {
  if (rgba.size() != static_cast<size_t>(m_width) * m_height * 4) return false;
  // No Detach here: every old pixel is replaced, so decoding them first would be wasted work.
  m_png.clear();
  m_pixels = std::move(rgba);
  ++m_version;
  m_drawnVersion = m_version;
  return true;
}

void Texture::Blit(int x, int y, int w, int h, const uint8_t* rgba, int pitch) {
  const uint64_t drawn = m_drawnVersion;
  BlitIntoFreeSpace(x, y, w, h, rgba, pitch);
  // BlitIntoFreeSpace raises only m_version. Copying it across marks the change as visible: from 4
  // and 4 the pair goes to 5 and 4, then 5 and 5.
  if (drawn == m_drawnVersion && m_version != drawn) m_drawnVersion = m_version;
}

void Texture::BlitIntoFreeSpace(int x, int y, int w, int h, const uint8_t* rgba, int pitch) {
  // Clips to the texture: x = -2 with w = 5 gives x0 = 0 and x1 = 3, so each row skips 2 source
  // pixels (8 bytes) and copies 12 bytes.
  int x0 = std::max(0, x), y0 = std::max(0, y);
  int x1 = std::min(m_width, x + w), y1 = std::min(m_height, y + h);
  if (x0 >= x1 || y0 >= y1) return;
  Detach();
  for (int row = y0; row < y1; ++row) {
    // Measured from the unclipped x and y, so the source stays aligned with its target; `pitch` is
    // in bytes.
    const uint8_t* src = rgba + static_cast<size_t>(row - y) * pitch + static_cast<size_t>(x0 - x) * 4;
    std::memcpy(&m_pixels[(static_cast<size_t>(row) * m_width + x0) * 4], src, static_cast<size_t>(x1 - x0) * 4);
  }
  ++m_version;
}

void Texture::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  Detach();
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
  int w = std::min(width, m_width), h = std::min(height, m_height);
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels[static_cast<size_t>(row) * width * 4], &m_pixels[static_cast<size_t>(row) * m_width * 4],
                static_cast<size_t>(w) * 4);
  // Set only after the copy, which needs the old width to find the old rows.
  m_width = width;
  m_height = height;
  m_pixels = std::move(pixels);
  ++m_version;
  m_drawnVersion = m_version;
}

int Texture::AddReleaseListener(ReleaseListener listener) {
  // Handles start at 1 and count up, so a removed listener's handle is not given to a later one.
  int handle = s_nextListener++;
  Listeners()[handle] = std::move(listener);
  return handle;
}

void Texture::RemoveReleaseListener(int handle) { Listeners().erase(handle); }

}  // namespace engine
