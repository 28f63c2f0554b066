#include "ScreenshotRecorder.h"

#include <filesystem>
#include <vector>

#include "client/account/FirstPopView.h"
#include "client/account/LoginView.h"
#include "client/net/ProtocolManager.h"
#include "client/scenes/LoadingUIRoot.h"
#include "client/ui/VideoEnterBox.h"
#include "client/ui/ViewBase.h"
#include "client/ui/WindowBoxs.h"
#include "client/ui/WindowOnlySureBoxs.h"
#include "client/ui/WindowTips.h"
#include "engine/app/Engine.h"
#include "engine/app/FramePhase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/ScreenCapture.h"

namespace fs = std::filesystem;

namespace tesmaru::launcher {
namespace {

template <typename T>
void CollectShown(std::vector<std::string>& names) {
  for (T* component : engine::Object::FindObjectsOfType<T>(false)) {
    if (component->isActiveAndEnabled()) names.push_back(component->gameObject()->name());
  }
}

}  // namespace

ScreenshotRecorder::ScreenshotRecorder(std::string dir) : m_dir(std::move(dir)) {
  std::error_code ec;
  fs::create_directories(m_dir, ec);
  if (ec) engine::Log::Warning("screenshots: cannot create " + m_dir + ": " + ec.message());
}

void ScreenshotRecorder::Frame() {
  std::vector<std::string> names;
  for (LoadingUIRoot* loading : engine::Object::FindObjectsOfType<LoadingUIRoot>(false)) {
    if (loading->m_InfoObj && loading->m_InfoObj->activeInHierarchy()) names.push_back(loading->gameObject()->name());
  }
  // What lies under the loading screen is shot once the screen has gone.
  if (!names.empty()) {
    Shot(names.front());
    return;
  }
  // A view is shot once the requests it sent on showing are answered, so that its picture
  // holds the server's figures rather than the blanks it opened with.
  if (ProtocolManager::instance().queueSize() == 0) CollectShown<ViewBase>(names);
  CollectShown<WindowTips>(names);
  CollectShown<WindowBoxs>(names);
  CollectShown<WindowOnlySureBoxs>(names);
  CollectShown<VideoEnterBox>(names);
  CollectShown<LoginView>(names);
  CollectShown<FirstPopView>(names);
  for (const std::string& name : names) Shot(name);
}

void ScreenshotRecorder::AttachTo(engine::Engine& engine) {
  engine.AddSystem(engine::FramePhase::LateUpdate, [this] { Frame(); });
}

void ScreenshotRecorder::CaptureFinal() {
  engine::ScreenCapture::CaptureScreenshot((fs::path(m_dir) / "final.png").string());
}

void ScreenshotRecorder::Shot(const std::string& name) {
  if (!m_shot.insert(name).second) return;
  const std::string path = (fs::path(m_dir) / (name + ".png")).string();
  if (!engine::ScreenCapture::CaptureScreenshot(path)) engine::Log::Warning("screenshots: none of " + name);
}

}  // namespace tesmaru::launcher
