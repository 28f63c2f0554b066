#include "ScreenshotRecorder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "client/account/FirstPopView.h"
#include "client/account/LoginView.h"
#include "client/game/MainView.h"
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
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ScreenCapture.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/native/WeChatShareSheet.h"
#include "sdk/taptap/TapTapLoginWindow.h"

namespace fs = std::filesystem;

namespace tesmaru::launcher {
namespace {

// Pictures that keep coming out the same as another are given up after this many tries.
constexpr int kMaxRetries = 12;
// Game time between two tries of such a picture.
constexpr double kRetrySeconds = 1.0;

template <typename T>
void CollectShown(std::vector<std::string>& names) {
  for (T* component : engine::Object::FindObjectsOfType<T>(false)) {
    if (component->isActiveAndEnabled()) names.push_back(component->gameObject()->name());
  }
}

bool AnyShown(const std::vector<WindowTips*>& tips) {
  for (WindowTips* tip : tips) {
    if (tip->isActiveAndEnabled()) return true;
  }
  return false;
}

// The views on show, top-most first (later siblings draw on top).
std::vector<std::string> ViewsTopFirst() {
  std::vector<std::pair<int, std::string>> views;
  for (ViewBase* view : engine::Object::FindObjectsOfType<ViewBase>(false)) {
    if (view->isActiveAndEnabled()) views.emplace_back(view->transform()->GetSiblingIndex(), view->gameObject()->name());
  }
  std::sort(views.begin(), views.end(), std::greater<>());
  std::vector<std::string> names;
  for (auto& [index, name] : views) names.push_back(name);
  return names;
}

}  // namespace

ScreenshotRecorder::ScreenshotRecorder(std::string dir) : m_dir(std::move(dir)) {
  std::error_code ec;
  fs::create_directories(m_dir, ec);
  if (ec) engine::Log::Warning("screenshots: cannot create " + m_dir + ": " + ec.message());
}

void ScreenshotRecorder::Frame() {
  m_waiting = false;
  CheckWritten();
  const double now = engine::Time::time();
  sdk::AdOverlay& ads = sdk::AdOverlay::Get();
  // The splash advert lies over the loading screen.
  if (ads.splashVisible()) {
    const auto [it, fresh] = m_since.emplace("AdSplash", now);
    if (!m_shot.count("AdSplash")) {
      m_waiting = true;
      if (now - it->second >= kSettleSeconds) Shot("AdSplash");
      return;
    }
  }
  // While the loading screen is up only it is shot; what lies beneath comes once it has gone.
  if (LoadingUIRoot::Showing()) {
    Shot("LoadingUIRoot");
    m_since.clear();
    m_waiting = false;  // the loading screen goes at its own pace
    return;
  }

  // What is on screen, top-most first: the stand-ins' overlays, the notice windows, the
  // first-launch pop-up, the views, the login panel.
  std::vector<std::string> top;
  if (ads.splashVisible()) top.push_back("AdSplash");
  if (ads.videoVisible()) top.push_back(ads.videoRewarded() ? "AdRewardedVideo" : "AdFullScreenVideo");
  if (sdk::TapTapLoginWindow::Get().visible()) top.push_back("TapTapLoginWindow");
  if (sdk::WeChatShareSheet::Get().visible()) top.push_back("WeChatShareSheet");
  CollectShown<WindowBoxs>(top);
  CollectShown<WindowOnlySureBoxs>(top);
  CollectShown<VideoEnterBox>(top);
  CollectShown<FirstPopView>(top);
  const bool answered = ProtocolManager::instance().queueSize() == 0;
  const std::vector<std::string> views = ViewsTopFirst();
  for (const std::string& view : views) {
    // The board's level screen has a picture of its own.
    if (view == "MainView" && views.size() == 1) {
      if (const MainView* board = engine::Object::FindObjectOfType<MainView>(false);
          board && board->m_LevelRoot && board->m_LevelRoot->activeInHierarchy()) {
        top.push_back("LevelScreen");
        continue;
      }
    }
    top.push_back(view);
  }
  CollectShown<LoginView>(top);
  // The feed card and the banner lie over the views they come with.
  std::vector<std::string> attached;
  if (ads.nativeVisible()) attached.push_back("AdNative");
  if (ads.bannerVisible()) attached.push_back("AdBanner");

  const std::vector<WindowTips*> tips = engine::Object::FindObjectsOfType<WindowTips>(false);
  const bool tipShown = AnyShown(tips);
  std::set<std::string> present(top.begin(), top.end());
  present.insert(attached.begin(), attached.end());
  for (WindowTips* tip : tips) {
    if (tip->isActiveAndEnabled()) present.insert(tip->gameObject()->name());
  }
  for (auto it = m_since.begin(); it != m_since.end();) it = present.count(it->first) ? std::next(it) : m_since.erase(it);
  for (const std::string& name : present) m_since.emplace(name, now);
  auto settled = [&](const std::string& name) { return now - m_since[name] >= kSettleSeconds; };
  auto patient = [&](const std::string& name) { return !tipShown || now - m_since[name] >= kTipPatience; };

  for (WindowTips* tip : tips) {
    const std::string name = tip->gameObject()->name();
    if (tip->isActiveAndEnabled() && !m_shot.count(name) && !m_flushing) {
      if (now - m_since[name] >= 0.2) return Shot(name);
      m_waiting = true;
      return;
    }
  }
  // The feed card and the banner are pictured first, over the view they came with; the
  // view's own picture waits (without holding anyone up) until they have gone.
  const std::string topView = top.empty() ? std::string() : top.front();
  bool pictured = false;  // an overlay on screen was pictured over the window now on top
  // ... and only over a view: a video or a window on top would hide what they show.
  const bool viewOnTop = !top.empty() && (top.front() == "LevelScreen" ||
                                          std::find(views.begin(), views.end(), top.front()) != views.end());
  for (const std::string& name : viewOnTop && !m_flushing ? attached : std::vector<std::string>{}) {
    if (m_shot.count(name)) {
      pictured = pictured || m_shotOver[name] == topView;
      continue;
    }
    if (!Due(name, now)) continue;
    m_waiting = m_retries[name] == 0;
    if (settled(name) && patient(name)) {
      m_shotOver[name] = topView;
      return Shot(name);
    }
    return;
  }
  // The top-most window not yet shot, once it has settled; windows below it wait until it
  // has gone, and everything waits for the tips to fade (for a while).
  for (const std::string& name : top) {
    if (m_shot.count(name)) break;  // what lies below is covered by this window
    if (m_flushing) {
      m_keepSame.insert(name);
      return Shot(name);
    }
    if (!Due(name, now)) return;
    const bool isView = std::find(views.begin(), views.end(), name) != views.end() || name == "LevelScreen";
    // A window whose picture came out the same as another's is taken again later, without
    // holding anyone up.
    m_waiting = m_retries[name] == 0;
    if (isView && pictured) {
      // The card was pictured over this view: the view's own picture waits, without
      // holding anyone up, for the card to go.
      m_waiting = false;
      return;
    }
    if (!settled(name) || !patient(name)) return;
    if (isView && !answered) return;
    return Shot(name);
  }
}

bool ScreenshotRecorder::Due(const std::string& name, double now) const {
  const auto it = m_retryAt.find(name);
  return it == m_retryAt.end() || now >= it->second;
}

void ScreenshotRecorder::AttachTo(engine::Engine& engine) {
  engine.AddSystem(engine::FramePhase::LateUpdate, [this] { Frame(); });
}

void ScreenshotRecorder::CaptureFinal() {
  // The run ends: the window on top that was never pictured is pictured as it stands.
  m_flushing = true;
  Frame();
  m_flushing = false;
  engine::ScreenCapture::CaptureScreenshot((fs::path(m_dir) / "final.png").string());
}

bool ScreenshotRecorder::waiting() const { return m_waiting || !m_written.empty(); }

void ScreenshotRecorder::Shot(const std::string& name) {
  if (!m_shot.insert(name).second) return;
  m_waiting = true;
  const std::string path = (fs::path(m_dir) / (name + ".png")).string();
  if (!engine::ScreenCapture::CaptureScreenshot(path)) {
    engine::Log::Warning("screenshots: none of " + name);
    return;
  }
  m_written[name] = path;
}

void ScreenshotRecorder::CheckWritten() {
  for (auto it = m_written.begin(); it != m_written.end();) {
    std::ifstream in(it->second, std::ios::binary);
    if (!in) {
      ++it;  // not drawn yet
      continue;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::size_t digest = std::hash<std::string>{}(bytes);
    const auto earlier = m_digests.find(digest);
    if (earlier != m_digests.end() && earlier->second != it->first && !m_keepSame.count(it->first) &&
        ++m_retries[it->first] <= kMaxRetries) {
      // The same picture as another window's: take it again once the screen has changed.
      std::error_code ec;
      fs::remove(it->second, ec);
      m_shot.erase(it->first);
      m_retryAt[it->first] = engine::Time::time() + kRetrySeconds;
    } else {
      m_digests.emplace(digest, it->first);
    }
    it = m_written.erase(it);
  }
}

}  // namespace tesmaru::launcher
