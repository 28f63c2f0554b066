#pragma once
// What the stand-in ad SDK shows above the game: one canvas "AdOverlay" at a high sort
// order that survives scene changes, holding at most one of each of
//   AdOverlay/Video   a placeholder video with its ad unit id, a seconds counter and the
//                     buttons SkipBtn (full-screen, from 3 s), CloseBtn, DownloadBtn
//   AdOverlay/Banner  a strip at the bottom of the screen with CloseBtn (the strip clicks)
//   AdOverlay/Native  a feed card with CloseBtn (the card clicks)
//   AdOverlay/Splash  a full-screen splash with SkipBtn and its countdown
// The buttons are ordinary engine/ui buttons; what they do is given by AdSdk.
#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace sdk {

class AdOverlay {
 public:
  static constexpr int kSortingOrder = 30000;
  static constexpr const char* kRootName = "AdOverlay";

  struct Actions {
    std::function<void()> skip;
    std::function<void()> close;
    std::function<void()> click;
  };

  static AdOverlay& Get();

  void ShowVideo(const std::string& codeId, bool rewarded, Actions actions);
  // Redraws the counter and the buttons for a video `elapsed` seconds into `length`.
  void UpdateVideo(float elapsed, float length, bool skipOffered, bool closeOffered, const std::string& status);
  void HideVideo();
  bool videoVisible() const;
  // Whether the video on show (or the last one) is a rewarded one.
  bool videoRewarded() const { return m_videoRewarded; }

  void ShowBanner(const std::string& codeId, Actions actions);
  void HideBanner();
  bool bannerVisible() const;

  void ShowNative(const std::string& codeId, const std::string& title, const std::string& description, float x,
                  float y, Actions actions);
  void HideNative();
  bool nativeVisible() const;

  void ShowSplash(const std::string& codeId, Actions actions);
  void UpdateSplash(float remaining);
  void HideSplash();
  bool splashVisible() const;

  // Advances the placeholder animations.
  void Animate(float dt);

  // `text` broken into lines of at most `perLine` characters, all about as long, so that a
  // wrapped card text never ends with one character alone; text that fits (or has its own
  // line breaks) comes back as it is.
  static std::string BalancedLines(const std::string& text, std::size_t perLine);

 private:
  engine::GameObject* Root();
  static void Remove(engine::Ref<engine::GameObject>& part);

  engine::Ref<engine::GameObject> m_root;
  engine::Ref<engine::GameObject> m_video;
  engine::Ref<engine::GameObject> m_banner;
  engine::Ref<engine::GameObject> m_native;
  engine::Ref<engine::GameObject> m_splash;
  engine::Ref<engine::Text> m_countdown;
  engine::Ref<engine::Text> m_status;
  engine::Ref<engine::Text> m_splashSkipLabel;
  engine::Ref<engine::GameObject> m_skipBtn;
  engine::Ref<engine::GameObject> m_closeBtn;
  engine::Ref<engine::Image> m_stage;
  engine::Ref<engine::GameObject> m_sparkle;
  engine::Ref<engine::GameObject> m_coin;
  float m_clock = 0.0f;
  bool m_videoRewarded = false;
};

}  // namespace sdk
