/*
 * Turns textured triangles into SDL_RenderGeometry calls, keeping one SDL texture per Texture id.
 * DrawGeometry gets that texture from Resolve, which creates or refreshes it when size, version or
 * filter differ, then converts the vertices to SDL's layout. A release listener drops an upload
 * once its Texture is released.
 */
#include "engine/render/sdl/SdlRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_renderer(renderer) {
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  // The callback captures this, so the listener must not outlive the renderer; the destructor
  // removes it.
  m_listener = Texture::AddReleaseListener([this](uint64_t id) {
    auto it = m_uploads.find(id);
    if (it == m_uploads.end()) return;
    SDL_DestroyTexture(it->second.texture);
    m_uploads.erase(it);
  });
}

SdlRenderer::~SdlRenderer() {
  Texture::RemoveReleaseListener(m_listener);
  // Textures go before the renderer: SDL_DestroyRenderer frees the ones it still has, and these
  // pointers would then dangle.
  for (auto& [id, upload] : m_uploads) SDL_DestroyTexture(upload.texture);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
}

int SdlRenderer::width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m_renderer, &w, &h);
  return w;
}

int SdlRenderer::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m_renderer, &w, &h);
  return h;
}

void SdlRenderer::BeginFrame(Color32 clear) {
  m_drawCalls = 0;
  // SDL keeps the clip between frames; without this reset the last one would cut into the new
  // frame's draws.
  SDL_RenderSetClipRect(m_renderer, nullptr);
  SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(m_renderer);
}

void SdlRenderer::SetClip(const PixelRect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return;
  }
  SDL_Rect r{clip->x, clip->y, clip->width, clip->height};
  SDL_RenderSetClipRect(m_renderer, &r);
}

SDL_Texture* SdlRenderer::Resolve(const Texture& texture) {
  Upload& up = m_uploads[texture.id()];
  // An SDL texture has a fixed size, so a resized Texture needs a new one.
  if (up.texture && (up.width != texture.width() || up.height != texture.height())) {
    SDL_DestroyTexture(up.texture);
    up.texture = nullptr;
  }
  if (!up.texture) {
    up.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                   texture.height());
    if (!up.texture) {
      Log::Error(std::string("Cannot create texture: ") + SDL_GetError());
      // The lookup above inserted an empty entry; removing it lets the next draw try again. It
      // also ends the life of the reference up.
      m_uploads.erase(texture.id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    up.width = texture.width();
    up.height = texture.height();
    // A new SDL texture holds no pixels yet, so the old version is forgotten; otherwise a resize
    // with an unchanged version would skip the upload below.
    up.version = 0;
    up.filterSet = false;
  }
  if (up.version != texture.version()) {
    // The last argument is the row length in bytes: 4 per pixel, so 400 for a texture 100 wide.
    SDL_UpdateTexture(up.texture, nullptr, texture.pixels().data(), texture.width() * 4);
    up.version = texture.version();
    // The renderer holds the image now; one decoded from a PNG need not be kept twice.
    texture.ReleaseDecodedPixels();
  }
  if (!up.filterSet || up.filter != texture.filter) {
    SDL_SetTextureScaleMode(up.texture, texture.filter == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    up.filter = texture.filter;
    up.filterSet = true;
  }
  return up.texture;
}

void SdlRenderer::DrawGeometry(const Texture* texture, std::span<const UIVertex> vertices, std::span<const int> indices) {
  if (vertices.empty()) return;
  SDL_Texture* sdlTexture = texture ? Resolve(*texture) : nullptr;
  // Skips the draw when the upload failed, since a null SDL texture would give plain coloured
  // shapes instead.
  if (texture && !sdlTexture) return;
  m_vertices.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const UIVertex& v = vertices[i];
    m_vertices[i] = SDL_Vertex{{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
  }
  // With no indices SDL takes the vertices in order, three to a triangle.
  SDL_RenderGeometry(m_renderer, sdlTexture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                     indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
  ++m_drawCalls;
}

void SdlRenderer::EndFrame() {
  // Pushes SDL's queued commands to the target even when presenting is left to the caller.
  SDL_RenderFlush(m_renderer);
  if (m_present) SDL_RenderPresent(m_renderer);
}

bool SdlRenderer::ReadPixels(PngCodec::Image& out) {
  int w = width(), h = height();
  // Without a size there is nothing to read, and out is left as it was.
  if (w <= 0 || h <= 0) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  SDL_RenderSetClipRect(m_renderer, nullptr);
  if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) != 0) {
    Log::Error(std::string("Cannot read the frame: ") + SDL_GetError());
    return false;
  }
  // The frame is opaque whatever blending left in the alpha channel.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

}  // namespace engine
