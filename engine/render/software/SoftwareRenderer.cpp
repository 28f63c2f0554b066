/*
 * Owns the CPU frame and drives the rasterizer on it. BeginFrame obtains the frame through
 * EnsureFrame, settles which area is redrawn and clears it. SetClip and DrawGeometry then work
 * inside that area, so BeginFrame has to come before them. ReadPixels turns the stored words into
 * RGBA bytes.
 */
#include "engine/render/software/SoftwareRenderer.h"

#include <new>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/software/Rasterizer.h"

namespace engine {

SoftwareRenderer::SoftwareRenderer(int width, int height) : m_width(width), m_height(height) {}

bool SoftwareRenderer::EnsureFrame() {
  if (!m_pixels.empty()) return true;
  // A failure is remembered, so the error is logged once and not on every frame, until Resize
  // brings a different size.
  if (m_failed) return false;
  if (m_width <= 0 || m_height <= 0) {
    Log::Error("Cannot make a frame of " + std::to_string(m_width) + " × " + std::to_string(m_height) + " pixels");
    m_failed = true;
    return false;
  }
  try {
    // Widened before multiplying, because the product of two ints could overflow.
    m_pixels.assign(static_cast<size_t>(m_width) * m_height, 0xff000000u);
  } catch (const std::bad_alloc&) {
    Log::Error("Cannot make a frame of " + std::to_string(m_width) + " × " + std::to_string(m_height) +
               " pixels: out of memory");
    m_failed = true;
    return false;
  }
  m_whole = true;
  return true;
}

void SoftwareRenderer::Resize(int width, int height) {
  if (width == m_width && height == m_height) return;
  m_width = width;
  m_height = height;
  m_failed = false;
  m_pixels.clear();
  m_pixels.shrink_to_fit();
  m_whole = true;
}

void SoftwareRenderer::SetFrameArea(const PixelRect* area) {
  if (area)
    m_area = *area;
  else
    m_area.reset();
}

void SoftwareRenderer::BeginFrame(Color32 clear) {
  m_drawCalls = 0;
  const PixelRect all{0, 0, m_width, m_height};
  if (!EnsureFrame()) {
    m_drawArea = {};
    m_clip = {};
    return;
  }
  // m_area stays set from frame to frame, but a new frame holds no earlier picture to keep, so it
  // overrides the area once. With a height of 1920, an area of rows 1900 to 1999 is cut to 1900 to
  // 1919.
  m_drawArea = (m_whole || !m_area) ? all : raster::Intersect(*m_area, all);
  m_whole = false;
  m_clip = m_drawArea;
  raster::Fill({m_pixels.data(), m_width, m_height, m_width}, m_drawArea, clear);
}

void SoftwareRenderer::SetClip(const PixelRect* clip) {
  m_clip = clip ? raster::Intersect(*clip, m_drawArea) : m_drawArea;
}

void SoftwareRenderer::DrawGeometry(const Texture* texture, std::span<const UIVertex> vertices,
                                    std::span<const int> indices) {
  if (m_pixels.empty() || vertices.empty()) return;
  ++m_drawCalls;
  if (m_clip.width <= 0 || m_clip.height <= 0) return;
  const raster::Target target{m_pixels.data(), m_width, m_height, m_width};
  if (!texture) {
    raster::DrawTriangles(target, m_clip, nullptr, vertices, indices);
    return;
  }
  const std::vector<uint8_t>& rgba = texture->pixels();
  // Four bytes per pixel: a 64 × 64 texture needs 16384, and one with fewer is not drawn, though
  // the call was counted.
  if (rgba.size() < static_cast<size_t>(texture->width()) * texture->height() * 4) return;
  const raster::Source source{rgba.data(), texture->width(), texture->height(), texture->filter != FilterMode::Point};
  raster::DrawTriangles(target, m_clip, &source, vertices, indices);
}

bool SoftwareRenderer::ReadPixels(PngCodec::Image& out) {
  // Before the first BeginFrame this yields opaque black, and m_whole stays set, so that frame is
  // still drawn whole.
  if (!EnsureFrame()) return false;
  out.width = m_width;
  out.height = m_height;
  out.rgba.resize(static_cast<size_t>(m_width) * m_height * 4);
  uint8_t* dst = out.rgba.data();
  for (uint32_t p : m_pixels) {
    dst[0] = static_cast<uint8_t>(p >> 16);
    dst[1] = static_cast<uint8_t>(p >> 8);
    dst[2] = static_cast<uint8_t>(p);
    dst[3] = 255;
    dst += 4;
  }
  return true;
}

}  // namespace engine
