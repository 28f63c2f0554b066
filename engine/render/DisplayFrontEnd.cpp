/*
 * Keeps the state that front ends share: which one is current, the area to redraw and the
 * screenshots waiting for a frame. Constructing one makes it current and destroying it hands the
 * role back to the one before, so nested front ends must be destroyed in reverse order.
 */
#include "engine/render/DisplayFrontEnd.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
DisplayFrontEnd* s_current = nullptr;
}

DisplayFrontEnd::DisplayFrontEnd() : m_previous(s_current) { s_current = this; }

DisplayFrontEnd::~DisplayFrontEnd() {
  // Attachments are released first, while Current() can still return this front end.
  m_attachments.clear();
  if (s_current == this) s_current = m_previous;
}

DisplayFrontEnd* DisplayFrontEnd::Current() { return s_current; }

void DisplayFrontEnd::InvalidateArea(const PixelRect& area) {
  if (area.width <= 0 || area.height <= 0) return;
  m_frameInvalid = true;
  if (m_invalidWhole) return;
  if (m_invalidArea.width <= 0 || m_invalidArea.height <= 0) {
    m_invalidArea = area;
    return;
  }
  // Two areas become their bounding box: x 0 to 10 and x 30 to 40 merge to x 0, width 40, gap
  // included.
  const int x0 = std::min(m_invalidArea.x, area.x), y0 = std::min(m_invalidArea.y, area.y);
  const int x1 = std::max(m_invalidArea.x + m_invalidArea.width, area.x + area.width);
  const int y1 = std::max(m_invalidArea.y + m_invalidArea.height, area.y + area.height);
  m_invalidArea = {x0, y0, x1 - x0, y1 - y0};
}

const PixelRect* DisplayFrontEnd::TakeInvalidArea() {
  const bool whole = m_invalidWhole;
  // The copy keeps the returned pointer usable after the reset, until the next call.
  // m_frameInvalid is not cleared here.
  m_takenArea = m_invalidArea;
  m_invalidWhole = false;
  m_invalidArea = {};
  return whole ? nullptr : &m_takenArea;
}

void DisplayFrontEnd::RequestScreenshot(std::string path) { m_screenshots.push_back(std::move(path)); }

void DisplayFrontEnd::Attach(Engine& engine) {
  if (m_attachHook)
    if (auto attachment = m_attachHook(engine)) m_attachments.push_back(std::move(attachment));
}

void DisplayFrontEnd::WritePendingScreenshots() {
  if (m_screenshots.empty()) return;
  // Each request is tried once; a failed one is logged and dropped.
  auto paths = std::move(m_screenshots);
  m_screenshots.clear();
  Renderer* r = renderer();
  for (const auto& path : paths) {
    std::string error;
    if (!r || !r->SaveScreenshot(path, &error))
      Log::Error("Screenshot " + path + " failed: " + (r ? error : std::string("no renderer")));
    else
      Log::Info("Screenshot written: " + path);
  }
}

}  // namespace engine
