#pragma once
// An RGBA image kept in memory and drawn by the renderer, which uploads it on first use and
// again after every change. Shared by sprites, raw images and font atlases through
// std::shared_ptr; safe to create before any renderer exists. One made from a PNG keeps
// the compressed bytes and decodes them only when its pixels are first needed (drawn, read
// or changed), so an image that is never drawn (headless runs) is never decoded.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Color32.h"

namespace engine {

enum class FilterMode { Point, Bilinear };

class Texture {
 public:
  // A transparent texture of the given size (at least 1 × 1).
  Texture(int width, int height);
  // Takes tightly packed RGBA rows, top row first; a size mismatch leaves it transparent
  // and logs an error.
  Texture(int width, int height, std::vector<uint8_t> rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Decodes PNG bytes; null (with `error` set) when they are not a readable PNG.
  static std::shared_ptr<Texture> FromPng(std::span<const uint8_t> bytes, std::string* error = nullptr);
  static std::shared_ptr<Texture> FromPngFile(const std::string& path, std::string* error = nullptr);
  // Reads only the PNG's header now and decodes the pixels when they are first needed;
  // null (with `error`) when the header is not a PNG's. A body that turns out corrupt
  // logs an error and leaves the texture transparent.
  static std::shared_ptr<Texture> FromPngDeferred(std::vector<uint8_t> png, std::string* error = nullptr);

  int width() const { return m_width; }
  int height() const { return m_height; }
  const std::vector<uint8_t>& pixels() const {
    if (!m_png.empty() && m_pixels.empty()) Decode();
    return m_pixels;
  }
  // Whether the pixels are decoded and held now.
  bool pixelsResident() const { return !m_pixels.empty(); }
  // For a texture still as decoded from its PNG: frees the decoded pixels, to be decoded
  // again when next needed. A renderer that keeps its own copy calls it after uploading.
  void ReleaseDecodedPixels() const;

  Color32 GetPixel(int x, int y) const;  // (0, 0) is the top-left pixel; outside reads clear
  void SetPixel(int x, int y, Color32 c);
  // Replaces every pixel (rows top first); false when the size does not match.
  bool SetPixels(std::vector<uint8_t> rgba);
  // Copies a block of RGBA rows into the texture at (x, y), clipped to its bounds.
  void Blit(int x, int y, int w, int h, const uint8_t* rgba, int pitch);
  // The same, into a part of the texture nothing is drawn from yet and at least a texel
  // away from any part that is (a font atlas's free space): what was drawn from the
  // texture looks the same, so drawnVersion() stays.
  void BlitIntoFreeSpace(int x, int y, int w, int h, const uint8_t* rgba, int pitch);
  // Grows (or shrinks) the texture, keeping the pixels that still fit at the top left.
  void Resize(int width, int height);

  // Bumped by every change; the renderer re-uploads when it differs from what it holds.
  uint64_t version() const { return m_version; }
  // Bumped by every change that may alter something already drawn from the texture (all
  // but BlitIntoFreeSpace): two frames that draw the same triangles from the same drawn
  // version look the same.
  uint64_t drawnVersion() const { return m_drawnVersion; }
  // Unique for the life of the process; never reused.
  uint64_t id() const { return m_id; }

  std::string name;
  FilterMode filter = FilterMode::Bilinear;

  // Renderers learn here when a texture goes away so they can free what they uploaded.
  using ReleaseListener = std::function<void(uint64_t id)>;
  static int AddReleaseListener(ReleaseListener listener);
  static void RemoveReleaseListener(int handle);

 private:
  Texture() = default;
  void Decode() const;
  // Before a change: the pixels are decoded and the PNG they came from no longer applies.
  void Detach();

  int m_width = 1;
  int m_height = 1;
  mutable std::vector<uint8_t> m_pixels;
  std::vector<uint8_t> m_png;
  uint64_t m_version = 1;
  uint64_t m_drawnVersion = 1;
  uint64_t m_id = 0;
};

}  // namespace engine
