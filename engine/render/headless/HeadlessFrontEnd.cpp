/*
 * BeginFrame decides once per frame whether to draw, and Present follows that decision, so a
 * screenshot requested during a skipped frame waits for a later one that is drawn.
 */
#include "engine/render/headless/HeadlessFrontEnd.h"

namespace engine {

HeadlessFrontEnd::HeadlessFrontEnd(int width, int height)
    : m_width(width), m_height(height), m_renderer(std::make_unique<SoftwareRenderer>(width, height)) {}

void HeadlessFrontEnd::BeginFrame() {
  m_drawing = WantsFrame() && m_renderer->ok();
  if (m_drawing) m_renderer->BeginFrame({0, 0, 0, 255});
}

void HeadlessFrontEnd::Present() {
  if (!m_drawing) return;
  m_renderer->EndFrame();
  ++m_framesDrawn;
  ++m_framesPresented;
  WritePendingScreenshots();
  m_drawing = false;
}

}  // namespace engine
