#include "engine/render/DisplayFrontEnd.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
DisplayFrontEnd* s_current = nullptr;
}

DisplayFrontEnd::DisplayFrontEnd() : m_previous(s_current) { s_current = this; }

DisplayFrontEnd::~DisplayFrontEnd() {
  m_attachments.clear();
  if (s_current == this) s_current = m_previous;
}

DisplayFrontEnd* DisplayFrontEnd::Current() { return s_current; }

void DisplayFrontEnd::RequestScreenshot(std::string path) { m_screenshots.push_back(std::move(path)); }

void DisplayFrontEnd::Attach(Engine& engine) {
  if (m_attachHook)
    if (auto attachment = m_attachHook(engine)) m_attachments.push_back(std::move(attachment));
}

void DisplayFrontEnd::WritePendingScreenshots() {
  if (m_screenshots.empty()) return;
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
