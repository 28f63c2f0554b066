/*
 * Renders frames into an ARGB surface in memory through an inner SdlRenderer, and copies them out
 * as RGBA bytes. BeginFrame and ReadPixels create both on demand; clip, draw and end calls do
 * nothing until then. A failed creation is remembered and not tried again.
 */
#include "engine/render/headless/SoftwareRenderer.h"

#include "engine/core/Log.h"

namespace engine {

SoftwareRenderer::SoftwareRenderer(int width, int height) : m_width(width), m_height(height) {}

bool SoftwareRenderer::EnsureSurface() {
  if (m_inner) return true;
  if (m_failed) return false;
  m_surface = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
  if (!renderer) {
    Log::Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = nullptr;
    m_failed = true;
    return false;
  }
  m_inner = std::make_unique<SdlRenderer>(renderer);
  return true;
}

SoftwareRenderer::~SoftwareRenderer() {
  // The inner renderer draws into the surface, so it must go first; left to member destruction it
  // would outlive the surface freed below.
  m_inner.reset();
  if (m_surface) SDL_FreeSurface(m_surface);
}

void SoftwareRenderer::BeginFrame(Color32 clear) {
  m_drawCalls = 0;
  if (EnsureSurface()) m_inner->BeginFrame(clear);
}

void SoftwareRenderer::SetClip(const PixelRect* clip) {
  if (m_inner) m_inner->SetClip(clip);
}

void SoftwareRenderer::DrawGeometry(const Texture* texture, std::span<const UIVertex> vertices,
                                    std::span<const int> indices) {
  if (!m_inner) return;
  m_inner->DrawGeometry(texture, vertices, indices);
  ++m_drawCalls;
}

void SoftwareRenderer::EndFrame() {
  if (m_inner) m_inner->EndFrame();
}

bool SoftwareRenderer::ReadPixels(PngCodec::Image& out) {
  if (!EnsureSurface()) return false;
  // SDL queues draw commands; this flushes them so the surface holds the whole picture before it
  // is read.
  m_inner->EndFrame();
  out.width = m_width;
  out.height = m_height;
  out.rgba.resize(static_cast<size_t>(m_width) * m_height * 4);
  SDL_LockSurface(m_surface);
  for (int y = 0; y < m_height; ++y) {
    // Rows are stepped by pitch, in bytes, because SDL may pad them beyond width * 4.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch);
    uint8_t* dst = &out.rgba[static_cast<size_t>(y) * m_width * 4];
    for (int x = 0; x < m_width; ++x) {
      uint32_t p = row[x];
      // Each pixel is the word 0xAARRGGBB: 0xFF102030 comes out as bytes 0x10, 0x20, 0x30, then a
      // fixed alpha of 255.
      dst[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
      dst[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
      dst[x * 4 + 2] = static_cast<uint8_t>(p);
      dst[x * 4 + 3] = 255;
    }
  }
  SDL_UnlockSurface(m_surface);
  return true;
}

}  // namespace engine
