#pragma once
// The front end without a window: no OS events, a software renderer at the reference
// resolution (1080 × 1920 unless told otherwise). To save time it draws only the frames
// someone wants: those with a pending screenshot, or every frame when asked to.
#include <memory>

#include "engine/render/DisplayFrontEnd.h"
#include "engine/render/software/SoftwareRenderer.h"

namespace engine {

class HeadlessFrontEnd final : public DisplayFrontEnd {
 public:
  explicit HeadlessFrontEnd(int width = 1080, int height = 1920);

  Renderer* renderer() override { return m_renderer->ok() ? m_renderer.get() : nullptr; }
  bool WantsFrame() const override { return m_drawEveryFrame || HasPendingScreenshots(); }
  void SetDrawEveryFrame(bool value) { m_drawEveryFrame = value; }

  void BeginFrame() override;
  void Present() override;
  bool IsQuitRequested() const override { return m_quit; }
  void RequestQuit() { m_quit = true; }
  Size WindowSize() const override { return {m_width, m_height}; }
  bool IsHeadless() const override { return true; }
  // Frames actually drawn (for tests).
  int framesDrawn() const { return m_framesDrawn; }

 private:
  int m_width;
  int m_height;
  std::unique_ptr<SoftwareRenderer> m_renderer;
  bool m_drawEveryFrame = false;
  bool m_drawing = false;
  bool m_quit = false;
  int m_framesDrawn = 0;
};

}  // namespace engine
