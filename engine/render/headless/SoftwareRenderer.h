#pragma once
// A renderer with no window: SDL's software renderer drawing into an in-memory surface
// (1080 × 1920 unless told otherwise). Frames stay in memory until read or saved as PNG.
// The surface is made when the first frame is drawn: a run that never asks for a picture
// never holds one.
#include <memory>

#include "engine/render/sdl/SdlRenderer.h"

namespace engine {

class SoftwareRenderer : public Renderer {
 public:
  SoftwareRenderer(int width = 1080, int height = 1920);
  ~SoftwareRenderer() override;
  SoftwareRenderer(const SoftwareRenderer&) = delete;
  SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

  // False once the surface could not be made (the error is logged).
  bool ok() const { return !m_failed; }
  // Whether the surface exists yet.
  bool hasSurface() const { return m_inner != nullptr; }
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  void BeginFrame(Color32 clear) override;
  void SetClip(const PixelRect* clip) override;
  void DrawGeometry(const Texture* texture, std::span<const UIVertex> vertices, std::span<const int> indices) override;
  void EndFrame() override;
  bool ReadPixels(PngCodec::Image& out) override;

 private:
  bool EnsureSurface();

  int m_width;
  int m_height;
  bool m_failed = false;
  SDL_Surface* m_surface = nullptr;
  std::unique_ptr<SdlRenderer> m_inner;
};

}  // namespace engine
