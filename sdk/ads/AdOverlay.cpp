/*
 * Builds placeholder advert views from engine UI objects under one canvas, which is created when
 * first needed. Each Show method removes the earlier view of its own sort, builds a new tree and
 * hands the caller's callbacks to its buttons, so at most one video, banner, card and splash exist
 * at a time. The Update methods then rewrite texts and switch buttons, Animate moves the video's
 * decoration, and the Hide methods take a view down. No timing rules live here: the caller decides
 * when a button is offered and when a view goes.
 */
#include "sdk/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/common/OverlayUi.h"

namespace sdk {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;

namespace {

constexpr Color kBackdrop{0.04f, 0.05f, 0.10f, 0.96f};
constexpr Color kAccent{0.98f, 0.45f, 0.20f, 1.0f};
constexpr Color kDark{0.15f, 0.15f, 0.20f, 0.85f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// A hue from 0 to 1 as a soft, bright colour.
Color Hue(float h) {
  // Three sine waves a third of a turn apart, each running from 0.20 to 0.90, so no channel
  // reaches black or full white. Hue(0) gives about (0.55, 0.85, 0.25). The sine repeats after 1,
  // so a growing clock value can be passed without wrapping it first.
  auto channel = [h](float offset) { return 0.55f + 0.35f * std::sin(6.2831853f * (h + offset)); };
  return {channel(0.0f), channel(1.0f / 3.0f), channel(2.0f / 3.0f), 1.0f};
}

// Makes a whole panel clickable by adding a button to the object itself; the banner, the card and
// the splash use it for their click action, beside the smaller buttons they contain.
void Listen(GameObject* go, std::function<void()> fn, const char* name) {
  auto* button = go->AddComponent<engine::Button>();
  button->AddListener(engine::Action::FromCallable(std::move(fn), name));
}

}  // namespace

// Splits the UTF-8 text into characters first, so that perLine counts characters and no break
// falls inside a multi-byte one. With 17 characters and perLine 16, two lines are needed and each
// takes 9, giving 9 and 8 instead of 16 and 1.
std::string AdOverlay::BalancedLines(const std::string& text, std::size_t perLine) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < text.size();) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and the
    // comparisons and shifts below would go wrong.
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the first byte give the length of the sequence. A byte that cannot start
    // one counts as a single character, so the loop moves on through malformed text too.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text keeps just the bytes that are there.
    length = std::min(length, text.size() - i);
    chars.push_back(text.substr(i, length));
    i += length;
  }
  // This test also guards the division below against a perLine of zero, and the subtraction
  // against an empty text.
  if (perLine == 0 || chars.size() <= perLine || text.find('\n') != std::string::npos) return text;
  // As many lines as the text needs, filled evenly, so the last one never holds a single
  // character.
  const std::size_t lines = (chars.size() + perLine - 1) / perLine;
  // Rounded up, so the characters fit into the computed number of lines; the result cannot exceed
  // perLine, because the line count was rounded up as well.
  const std::size_t each = (chars.size() + lines - 1) / lines;
  std::string out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (i > 0 && i % each == 0) out += '\n';
    out += chars[i];
  }
  return out;
}

AdOverlay& AdOverlay::Get() {
  static AdOverlay overlay;
  return overlay;
}

// Builds the canvas on first use, and again if the reference has become empty, so callers need no
// set-up step.
GameObject* AdOverlay::Root() {
  if (!m_root) m_root = OverlayUi::CreateCanvas(kRootName, kSortingOrder);
  return m_root.get();
}

// Accepts an empty reference, which lets the Show methods call it without checking. Resetting the
// reference makes the matching visible query answer false at once.
void AdOverlay::Remove(engine::Ref<GameObject>& part) {
  if (GameObject* go = part.get()) {
    // Deactivated first, so a path lookup in the same frame no longer finds it.
    go->SetActive(false);
    engine::Object::Destroy(go);
  }
  part.reset();
}

// The three callbacks are moved into the buttons. The counter and the status start empty, so
// UpdateVideo should follow straight away to fill them.
void AdOverlay::ShowVideo(const std::string& codeId, bool rewarded, Actions actions) {
  Remove(m_video);
  m_videoRewarded = rewarded;
  GameObject* video = OverlayUi::Stretch("Video", Root());
  m_video = video;
  OverlayUi::Panel(video, kBackdrop, true);

  GameObject* stage = OverlayUi::Rect("Stage", video, {960.0f, 1300.0f}, {0.0f, 40.0f});
  m_stage = OverlayUi::Panel(stage, Hue(0.0f), false);
  GameObject* sparkle = OverlayUi::Rect("Sparkle", stage, {140.0f, 140.0f});
  OverlayUi::Panel(sparkle, Color{1.0f, 0.95f, 0.55f, 0.9f}, false);
  sparkle->transform()->SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
  // The stage, the sparkle and the coin are kept as members because Animate changes them on later
  // ticks.
  m_sparkle = sparkle;
  GameObject* coin = OverlayUi::Rect("Coin", stage, {180.0f, 180.0f}, {0.0f, 120.0f});
  OverlayUi::Panel(coin, Color{1.0f, 0.80f, 0.15f, 1.0f}, false);
  OverlayUi::Label("Glyph", coin, "金", 110, Color{0.55f, 0.30f, 0.0f, 1.0f}, {180.0f, 180.0f});
  m_coin = coin;
  OverlayUi::Label("Title", stage, "成语消消乐 · 限时福利", 64, kWhite, {900.0f, 100.0f}, {0.0f, 480.0f});
  OverlayUi::Label("Slogan", stage, rewarded ? "看完视频，金币到手" : "精彩内容，马上开始", 44, kWhite,
                   {900.0f, 80.0f}, {0.0f, 380.0f});
  OverlayUi::Label("AdUnit", video, "广告位 " + codeId, 34, Color{0.8f, 0.8f, 0.85f, 1.0f}, {1000.0f, 60.0f},
                   {0.0f, -900.0f});
  m_countdown = OverlayUi::Label("Countdown", video, "", 44, kWhite, {400.0f, 90.0f}, {-320.0f, 880.0f},
                                 TextAnchor::MiddleLeft);
  m_status = OverlayUi::Label("Status", video, "", 40, kWhite, {900.0f, 70.0f}, {0.0f, -470.0f});
  OverlayUi::MakeButton("DownloadBtn", video, "立即下载", kAccent, {520.0f, 120.0f}, {0.0f, -640.0f},
                        std::move(actions.click));
  // SkipBtn and CloseBtn occupy the same spot, so no more than one of them should be active at a
  // time. A rewarded video starts with the close button, a full-screen one with neither.
  m_skipBtn = OverlayUi::MakeButton("SkipBtn", video, "跳过", kDark, {200.0f, 90.0f}, {400.0f, 880.0f},
                                    std::move(actions.skip))
                  ->gameObject();
  m_closeBtn = OverlayUi::MakeButton("CloseBtn", video, "关闭 ×", kDark, {200.0f, 90.0f}, {400.0f, 880.0f},
                                     std::move(actions.close))
                   ->gameObject();
  m_skipBtn->SetActive(false);
  m_closeBtn->SetActive(rewarded);
  // Each video starts its animation from the beginning instead of carrying on where the last one
  // stopped.
  m_clock = 0.0f;
}

void AdOverlay::UpdateVideo(float elapsed, float length, bool skipOffered, bool closeOffered,
                            const std::string& status) {
  if (!m_video) return;
  // Rounded up, so the counter reaches zero only at the end: 0.8 s into a 15 s video leaves 14.2
  // and shows 15. An elapsed time past the length is held at zero.
  int left = static_cast<int>(std::ceil(std::max(0.0f, length - elapsed)));
  if (m_countdown) m_countdown->text = left > 0 ? std::to_string(left) + " 秒" : "播放完毕";
  if (m_status) m_status->text = status;
  // Compared first, because this runs on every tick and the state seldom changes.
  if (m_skipBtn && m_skipBtn->activeSelf() != skipOffered) m_skipBtn->SetActive(skipOffered);
  if (m_closeBtn && m_closeBtn->activeSelf() != closeOffered) m_closeBtn->SetActive(closeOffered);
}

// The rewarded flag is left alone, so videoRewarded still answers for the last video after it is
// gone.
void AdOverlay::HideVideo() { Remove(m_video); }
bool AdOverlay::videoVisible() const { return static_cast<bool>(m_video); }

// Uses the close and click callbacks; a skip callback would be ignored, as the strip has no such
// button.
void AdOverlay::ShowBanner(const std::string& codeId, Actions actions) {
  Remove(m_banner);
  GameObject* banner = OverlayUi::Rect("Banner", Root(), {1080.0f, 180.0f}, {0.0f, 0.0f}, {0.5f, 0.0f});
  m_banner = banner;
  // The strip stays under a video or a splash that is up (or comes later), as a real
  // banner lies under a full-screen advert.
  banner->transform()->SetAsFirstSibling();
  OverlayUi::Panel(banner, Color{0.13f, 0.55f, 0.85f, 1.0f}, true);
  Listen(banner, std::move(actions.click), "Banner");
  GameObject* icon = OverlayUi::Rect("Icon", banner, {130.0f, 130.0f}, {40.0f, 0.0f}, {0.0f, 0.5f});
  OverlayUi::Panel(icon, Color{1.0f, 0.80f, 0.15f, 1.0f}, false);
  OverlayUi::Label("Title", banner, "替身横幅广告 · 每日签到领好礼", 42, kWhite, {760.0f, 70.0f}, {200.0f, 25.0f},
                   TextAnchor::MiddleLeft, {0.0f, 0.5f});
  OverlayUi::Label("AdUnit", banner, "广告位 " + codeId, 30, Color{0.85f, 0.92f, 1.0f, 1.0f}, {760.0f, 50.0f},
                   {200.0f, -40.0f}, TextAnchor::MiddleLeft, {0.0f, 0.5f});
  OverlayUi::MakeButton("CloseBtn", banner, "×", kDark, {80.0f, 80.0f}, {-20.0f, -20.0f}, std::move(actions.close),
                        {1.0f, 1.0f});
}

void AdOverlay::HideBanner() { Remove(m_banner); }
bool AdOverlay::bannerVisible() const { return static_cast<bool>(m_banner); }

void AdOverlay::ShowNative(const std::string& codeId, const std::string& title, const std::string& description,
                           float x, float y, Actions actions) {
  Remove(m_native);
  // Express cards sit at the foot of the screen, below the buttons of the views they
  // accompany; (x, y) moves them right and down.
  GameObject* card = OverlayUi::Rect("Native", Root(), {960.0f, 400.0f}, {x, -700.0f - y});
  m_native = card;
  OverlayUi::Panel(card, Color{0.98f, 0.97f, 0.93f, 1.0f}, true);
  Listen(card, std::move(actions.click), "Native");
  GameObject* picture = OverlayUi::Rect("Picture", card, {300.0f, 300.0f}, {40.0f, 0.0f}, {0.0f, 0.5f});
  OverlayUi::Panel(picture, Hue(0.6f), false);
  OverlayUi::Label("Glyph", picture, "乐", 160, kWhite, {300.0f, 300.0f});
  Color ink{0.15f, 0.15f, 0.2f, 1.0f};
  OverlayUi::Label("Title", card, title, 44, ink, {560.0f, 70.0f}, {370.0f, 100.0f}, TextAnchor::MiddleLeft,
                   {0.0f, 0.5f});
  // A CJK character is about as wide as the font is high.
  OverlayUi::Label("Description", card, BalancedLines(description, 560 / 34), 34, ink, {560.0f, 110.0f}, {370.0f, 0.0f},
                   TextAnchor::MiddleLeft, {0.0f, 0.5f});
  OverlayUi::Label("AdUnit", card, "广告 · " + codeId, 28, Color{0.5f, 0.5f, 0.55f, 1.0f}, {560.0f, 50.0f},
                   {370.0f, -110.0f}, TextAnchor::MiddleLeft, {0.0f, 0.5f});
  OverlayUi::MakeButton("CloseBtn", card, "×", kDark, {70.0f, 70.0f}, {-15.0f, -15.0f}, std::move(actions.close),
                        {1.0f, 1.0f});
}

void AdOverlay::HideNative() { Remove(m_native); }
bool AdOverlay::nativeVisible() const { return static_cast<bool>(m_native); }

void AdOverlay::ShowSplash(const std::string& codeId, Actions actions) {
  Remove(m_splash);
  GameObject* splash = OverlayUi::Stretch("Splash", Root());
  m_splash = splash;
  OverlayUi::Panel(splash, Color{0.99f, 0.93f, 0.80f, 1.0f}, true);
  Listen(splash, std::move(actions.click), "Splash");
  Color ink{0.45f, 0.20f, 0.05f, 1.0f};
  GameObject* seal = OverlayUi::Rect("Seal", splash, {420.0f, 420.0f}, {0.0f, 200.0f});
  OverlayUi::Panel(seal, Color{0.85f, 0.15f, 0.12f, 1.0f}, false);
  OverlayUi::Label("Glyph", seal, "福", 300, Color{1.0f, 0.85f, 0.3f, 1.0f}, {420.0f, 420.0f});
  OverlayUi::Label("Title", splash, "开屏广告 · 新春好礼等你拿", 60, ink, {1000.0f, 100.0f}, {0.0f, -200.0f});
  OverlayUi::Label("AdUnit", splash, "广告位 " + codeId, 34, ink, {1000.0f, 60.0f}, {0.0f, -900.0f});
  auto* skip = OverlayUi::MakeButton("SkipBtn", splash, "跳过", kDark, {220.0f, 90.0f}, {390.0f, 880.0f},
                                     std::move(actions.skip));
  // The countdown is written into the skip button's own caption. This relies on MakeButton giving
  // the button a child named "Label" that carries a Text, since the chain is followed without null
  // tests.
  m_splashSkipLabel = skip->gameObject()->transform()->Find("Label")->gameObject()->GetComponent<engine::Text>();
}

void AdOverlay::UpdateSplash(float remaining) {
  if (m_splashSkipLabel) {
    // Rounded up and held at zero like the video counter: 2.3 s left shows 3.
    int left = static_cast<int>(std::ceil(std::max(0.0f, remaining)));
    m_splashSkipLabel->text = "跳过 " + std::to_string(left);
  }
}

void AdOverlay::HideSplash() { Remove(m_splash); }
bool AdOverlay::splashVisible() const { return static_cast<bool>(m_splash); }

void AdOverlay::Animate(float dt) {
  if (!m_video) return;
  // The clock adds up the time passed in, so the motion does not depend on the frame rate.
  m_clock += dt;
  // At 0.08 turns per second the colours come round every 12.5 s.
  if (m_stage) m_stage->color = Hue(m_clock * 0.08f);
  if (m_sparkle) {
    // The two rates differ, so the sparkle wanders instead of tracing a plain ellipse: 330 to
    // either side, and between -330 and 30 in height.
    m_sparkle->transform()->SetAnchoredPosition(
        {330.0f * std::sin(m_clock * 1.3f), -150.0f + 180.0f * std::cos(m_clock * 0.9f)});
    m_sparkle->transform()->SetLocalEulerAngles({0.0f, 0.0f, 45.0f + m_clock * 90.0f});
  }
  if (m_coin) {
    // The coin pulses between 0.92 and 1.08 of its size, about once every 1.6 s.
    float s = 1.0f + 0.08f * std::sin(m_clock * 4.0f);
    m_coin->transform()->SetLocalScale({s, s, 1.0f});
  }
}

}  // namespace sdk
