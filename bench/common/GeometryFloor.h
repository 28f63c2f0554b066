#pragma once
// The floor a UI frame is measured against: the triangles and textures the UI submitted
// for one frame, recorded, then drawn again and again through SDL_RenderGeometry alone (no
// engine in the loop) into a software surface of the same size.
#include <SDL.h>

#include <map>
#include <span>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace bench {

// Records what the UI submits in one frame.
class RecordingRenderer : public engine::Renderer {
 public:
  struct Call {
    const engine::Texture* texture;
    std::vector<engine::UIVertex> vertices;
    std::vector<int> indices;
    bool clipped;
    engine::PixelRect clip;
  };
  RecordingRenderer(int width, int height) : m_width(width), m_height(height) {}
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  void BeginFrame(engine::Color32) override {}
  void SetClip(const engine::PixelRect* clip) override {
    m_clipped = clip != nullptr;
    if (clip) m_clip = *clip;
  }
  void DrawGeometry(const engine::Texture* texture, std::span<const engine::UIVertex> v,
                    std::span<const int> i) override {
    calls.push_back({texture, {v.begin(), v.end()}, {i.begin(), i.end()}, m_clipped, m_clip});
  }
  void EndFrame() override {}
  bool ReadPixels(engine::PngCodec::Image&) override { return false; }
  std::vector<Call> calls;

 private:
  int m_width, m_height;
  bool m_clipped = false;
  engine::PixelRect m_clip;
};

// The recorded calls as SDL batches on a software renderer; Draw() is one floor frame.
class GeometryFloor {
 public:
  GeometryFloor(const RecordingRenderer& recorded, int width, int height) {
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    for (const auto& call : recorded.calls) {
      SDL_Texture* tex = nullptr;
      if (call.texture) {
        auto& slot = m_textures[call.texture];
        if (!slot) {
          slot = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, call.texture->width(),
                                   call.texture->height());
          SDL_UpdateTexture(slot, nullptr, call.texture->pixels().data(), call.texture->width() * 4);
          SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(slot, call.texture->filter == engine::FilterMode::Point ? SDL_ScaleModeNearest
                                                                                          : SDL_ScaleModeLinear);
        }
        tex = slot;
      }
      Batch b{tex, {}, call.indices, call.clipped, {call.clip.x, call.clip.y, call.clip.width, call.clip.height}};
      for (const auto& v : call.vertices)
        b.vertices.push_back({{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}});
      m_batches.push_back(std::move(b));
    }
  }
  ~GeometryFloor() {
    for (auto& [k, t] : m_textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(m_renderer);
    SDL_FreeSurface(m_surface);
  }
  GeometryFloor(const GeometryFloor&) = delete;
  GeometryFloor& operator=(const GeometryFloor&) = delete;

  void Draw() {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    for (const auto& b : m_batches) {
      SDL_RenderSetClipRect(m_renderer, b.clipped ? &b.clip : nullptr);
      SDL_RenderGeometry(m_renderer, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                         b.indices.data(), static_cast<int>(b.indices.size()));
    }
    SDL_RenderFlush(m_renderer);
  }
  size_t batchCount() const { return m_batches.size(); }

 private:
  struct Batch {
    SDL_Texture* texture;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    bool clipped;
    SDL_Rect clip;
  };
  SDL_Surface* m_surface = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  std::map<const engine::Texture*, SDL_Texture*> m_textures;
  std::vector<Batch> m_batches;
};

}  // namespace bench
