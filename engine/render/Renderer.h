#pragma once
// What the UI draws through: indexed triangles with a texture (or none, for flat colour),
// optionally clipped to a pixel rectangle, into an output of a known size. The engine's own
// software renderer implements it (headless, and a window without a GPU), and so does an
// SDL_Renderer's GPU back end.
#include <cstdint>
#include <span>
#include <string>

#include "engine/render/Color32.h"
#include "engine/render/PixelRect.h"
#include "engine/render/PngCodec.h"
#include "engine/render/UIVertex.h"

namespace engine {

class Texture;

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Output size in pixels (the drawable, high-DPI pixels in a window).
  virtual int width() const = 0;
  virtual int height() const = 0;

  virtual void BeginFrame(Color32 clear) = 0;
  // Whether the renderer keeps its last frame, so that the next one may redraw only part of
  // it (SetFrameArea). One that does not redraws the whole output every frame.
  virtual bool KeepsFrame() const { return false; }
  // The part of the output the next frames redraw (null: all of it). A renderer that keeps
  // its frame clears and draws only there and leaves the rest as it was; its clip rects are
  // cut to the area. Others ignore it.
  virtual void SetFrameArea(const PixelRect* area) { (void)area; }
  // Null clears the clip.
  virtual void SetClip(const PixelRect* clip) = 0;
  // Vertex positions are output pixels (y down); u, v are normalised texture coordinates.
  virtual void DrawGeometry(const Texture* texture, std::span<const UIVertex> vertices,
                            std::span<const int> indices) = 0;
  virtual void EndFrame() = 0;

  // The last drawn frame, RGBA rows top first.
  virtual bool ReadPixels(PngCodec::Image& out) = 0;
  // Writes the last drawn frame as a PNG file; false (with `error`) when it cannot.
  bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

  // Number of geometry submissions since BeginFrame; for benchmarks and tests.
  int drawCalls() const { return m_drawCalls; }

 protected:
  int m_drawCalls = 0;
};

}  // namespace engine
