#pragma once
// The engine's own renderer on the CPU: draws into a frame of opaque pixels in memory
// (1080 × 1920 unless told otherwise) with the rasterizer. Headless runs read or save the
// frame as PNG; a window without a GPU shows it. The frame is made when the first frame is
// drawn, so a run that never asks for a picture never holds one, and kept between frames,
// so a frame may redraw only the area that changed (SetFrameArea).
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class SoftwareRenderer : public Renderer {
 public:
  SoftwareRenderer(int width = 1080, int height = 1920);
  ~SoftwareRenderer() override = default;
  SoftwareRenderer(const SoftwareRenderer&) = delete;
  SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

  // False once the frame could not be made (the error is logged).
  bool ok() const { return !m_failed; }
  // Whether the frame exists yet.
  bool hasSurface() const { return !m_pixels.empty(); }
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  // A new output size; the next frame is drawn whole.
  void Resize(int width, int height);

  void BeginFrame(Color32 clear) override;
  bool KeepsFrame() const override { return true; }
  void SetFrameArea(const PixelRect* area) override;
  void SetClip(const PixelRect* clip) override;
  void DrawGeometry(const Texture* texture, std::span<const UIVertex> vertices, std::span<const int> indices) override;
  void EndFrame() override {}
  bool ReadPixels(PngCodec::Image& out) override;

  // The frame as 0xAARRGGBB words, `width()` to a row, top row first; empty before the
  // first frame.
  const std::vector<uint32_t>& pixels() const { return m_pixels; }
  // What the last BeginFrame redrew (the whole output when the frame was new or resized).
  PixelRect lastFrameArea() const { return m_drawArea; }

 private:
  bool EnsureFrame();

  int m_width;
  int m_height;
  bool m_failed = false;
  bool m_whole = true;  // the next frame redraws everything (new or resized frame)
  std::vector<uint32_t> m_pixels;
  std::optional<PixelRect> m_area;
  PixelRect m_drawArea;
  PixelRect m_clip;
};

}  // namespace engine
