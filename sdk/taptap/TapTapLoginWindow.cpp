/*
 * Builds the login panel and passes the two button callbacks on without keeping them. The window
 * does not close itself on a press: the callbacks have to call Hide, as TapTapSdk's Authorise and
 * Cancel do. The canvas is made on the first Show and reused, while the window under it is built
 * afresh each time.
 */
#include "sdk/taptap/TapTapLoginWindow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "sdk/common/OverlayUi.h"

namespace sdk {

using engine::Color;
using engine::GameObject;

TapTapLoginWindow& TapTapLoginWindow::Get() {
  static TapTapLoginWindow window;
  return window;
}

void TapTapLoginWindow::Show(const std::string& appName, const std::string& nickname,
                             std::function<void()> onAuthorise, std::function<void()> onCancel) {
  // A window still up is removed without running either of its callbacks, so whoever opened it
  // hears nothing from here.
  Hide();
  if (!m_root) m_root = OverlayUi::CreateCanvas(kRootName, kSortingOrder);
  GameObject* window = OverlayUi::Stretch("LoginWindow", m_root.get());
  m_window = window;
  OverlayUi::Panel(window, Color{0.0f, 0.0f, 0.0f, 0.6f}, true);

  const Color teal{0.0f, 0.72f, 0.70f, 1.0f};
  const Color ink{0.13f, 0.13f, 0.16f, 1.0f};
  const Color grey{0.45f, 0.45f, 0.50f, 1.0f};
  GameObject* panel = OverlayUi::Rect("Panel", window, {900.0f, 1120.0f}, {0.0f, -40.0f});
  OverlayUi::Panel(panel, Color::White(), true);
  GameObject* header = OverlayUi::Rect("Header", panel, {900.0f, 180.0f}, {0.0f, 0.0f}, {0.5f, 1.0f});
  OverlayUi::Panel(header, teal, false);
  OverlayUi::Label("Logo", header, "TapTap", 80, Color::White(), {860.0f, 180.0f});
  OverlayUi::Label("Title", panel, "授权登录", 60, ink, {860.0f, 90.0f}, {0.0f, 230.0f});
  OverlayUi::Label("Request", panel, "「" + appName + "」申请使用你的 TapTap 账号信息（昵称、头像）", 40, ink,
                   {780.0f, 140.0f}, {0.0f, 90.0f});
  GameObject* avatar = OverlayUi::Rect("Avatar", panel, {160.0f, 160.0f}, {0.0f, -80.0f});
  OverlayUi::Panel(avatar, Color{0.85f, 0.95f, 0.94f, 1.0f}, false);
  OverlayUi::Label("Glyph", avatar, "Tap", 52, teal, {160.0f, 160.0f});
  // An empty nickname means no account name is known yet, so a general login line is shown in
  // place of the current account.
  OverlayUi::Label("Account", panel, nickname.empty() ? "使用 TapTap 账号登录" : "当前账号：" + nickname, 40, grey,
                   {860.0f, 70.0f}, {0.0f, -210.0f});
  OverlayUi::MakeButton("AuthoriseBtn", window, "授权并登录", teal, {700.0f, 120.0f}, {0.0f, -350.0f},
                        std::move(onAuthorise));
  OverlayUi::MakeButton("CancelBtn", window, "取消", Color{0.75f, 0.75f, 0.78f, 1.0f}, {700.0f, 110.0f},
                        {0.0f, -480.0f}, std::move(onCancel));
}

void TapTapLoginWindow::Hide() {
  // Hide may be called with no window up, as TapTapSdk::Reset does; then there is nothing to
  // destroy.
  if (GameObject* go = m_window.get()) {
    go->SetActive(false);
    engine::Object::Destroy(go);
  }
  // Clearing the reference makes visible() false immediately, without depending on when Destroy
  // takes effect.
  m_window.reset();
}

}  // namespace sdk
