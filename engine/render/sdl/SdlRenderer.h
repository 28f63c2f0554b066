#pragma once
// Draws through an SDL_Renderer (a window's accelerated one or a software one on a
// surface). Uploads each Texture on first use and again when its version changes; frees
// the upload when the Texture goes away.
#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

class SdlRenderer : public Renderer {
 public:
  // Takes ownership of `renderer`.
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  int width() const override;
  int height() const override;
  void BeginFrame(Color32 clear) override;
  void SetClip(const PixelRect* clip) override;
  void DrawGeometry(const Texture* texture, std::span<const UIVertex> vertices, std::span<const int> indices) override;
  void EndFrame() override;
  bool ReadPixels(PngCodec::Image& out) override;

  SDL_Renderer* sdl() const { return m_renderer; }
  // Presents the frame in EndFrame (a window); a software target only keeps it.
  void SetPresentOnEnd(bool present) { m_present = present; }

 private:
  struct Upload {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
    FilterMode filter = FilterMode::Bilinear;
    bool filterSet = false;
  };
  SDL_Texture* Resolve(const Texture& texture);

  SDL_Renderer* m_renderer;
  std::unordered_map<uint64_t, Upload> m_uploads;
  std::vector<SDL_Vertex> m_vertices;
  int m_listener = 0;
  bool m_present = false;
};

}  // namespace engine
