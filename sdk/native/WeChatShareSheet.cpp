/*
 * Shows one share sheet at a time and reports its outcome through the callback given to Show. Send
 * swaps the message for a "sent" page and starts a count that a ticker advances. The cancel
 * button, the back button, the ticker and a second Show all end in Finish, which clears the sheet
 * before it reports. Hide does the same clearing but drops the callback.
 */
#include "sdk/native/WeChatShareSheet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "sdk/common/OverlayUi.h"
#include "sdk/common/SdkRuntime.h"

namespace sdk {

using engine::Color;
using engine::GameObject;

namespace {

const Color kWeChatGreen{0.03f, 0.76f, 0.38f, 1.0f};
const Color kInk{0.13f, 0.13f, 0.16f, 1.0f};

// Returns the field at a zero-based index, or an empty string when there are too few bars. For
// "a|b|c" and index 1, the loop moves start to 2, the next bar is at 3, and substr(2, 1) gives
// "b".
std::string Piece(const std::string& text, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    start = text.find('|', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  const std::size_t end = text.find('|', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

WeChatShareSheet& WeChatShareSheet::Get() {
  static WeChatShareSheet sheet;
  return sheet;
}

std::string WeChatShareSheet::Describe(int type, const std::string& text) {
  // Only leading spaces of the second field are trimmed, so "Tea| hi|shop" becomes "Tea", "hi" and
  // "shop" on three lines. A fourth field would be dropped, and a missing third leaves an empty
  // last line.
  if (type == 103 && text.find('|') != std::string::npos) {
    std::string line = Piece(text, 1);
    while (!line.empty() && line.front() == ' ') line.erase(line.begin());
    return Piece(text, 0) + "\n" + line + "\n" + Piece(text, 2);
  }
  return text;
}

void WeChatShareSheet::Show(int type, const std::string& text, std::function<void(bool)> done) {
  // This must come before m_done is replaced, so that the earlier caller gets its own false.
  if (visible()) Finish(false);
  if (!m_root) m_root = OverlayUi::CreateCanvas(kRootName, kSortingOrder);
  m_done = std::move(done);
  m_sentFor = -1.0f;
  GameObject* sheet = OverlayUi::Stretch("ShareSheet", m_root.get());
  m_sheet = sheet;
  OverlayUi::Panel(sheet, Color{0.0f, 0.0f, 0.0f, 0.55f}, true);

  GameObject* panel = OverlayUi::Rect("Panel", sheet, {1080.0f, 900.0f}, {0.0f, 0.0f}, {0.5f, 0.0f});
  OverlayUi::Panel(panel, Color{0.96f, 0.96f, 0.96f, 1.0f}, true);
  OverlayUi::Label("Title", panel, "发送给朋友", 52, kInk, {1000.0f, 90.0f}, {0.0f, -30.0f}, engine::TextAnchor::MiddleCenter,
                   {0.5f, 1.0f});
  GameObject* card = OverlayUi::Rect("Card", panel, {960.0f, 400.0f}, {0.0f, -150.0f}, {0.5f, 1.0f});
  OverlayUi::Panel(card, Color::White(), false);
  OverlayUi::Label("Message", card, Describe(type, text), 40, kInk, {900.0f, 360.0f}, {0.0f, 0.0f},
                   engine::TextAnchor::MiddleLeft);
  OverlayUi::MakeButton("SendBtn", panel, "发送", kWeChatGreen, {440.0f, 120.0f}, {240.0f, 120.0f},
                        [this] { Send(); }, {0.5f, 0.0f});
  OverlayUi::MakeButton("CancelBtn", panel, "取消", Color{0.75f, 0.75f, 0.78f, 1.0f}, {440.0f, 120.0f},
                        {-240.0f, 120.0f}, [this] { Finish(false); }, {0.5f, 0.0f});
  // One ticker serves every later sheet, so it is registered once. It idles while m_sentFor is
  // negative; with ticks of 0.5 s it finishes on the third after sending.
  if (m_ticker == 0) {
    m_ticker = SdkRuntime::Get().AddTicker([this](float dt) {
      if (m_sentFor < 0.0f || !visible()) return;
      m_sentFor += dt;
      if (m_sentFor >= kSentSeconds) Finish(true);
    });
  }
}

void WeChatShareSheet::Send() {
  GameObject* sheet = m_sheet.get();
  // A count of zero or more means the sent page is already up, so a second press does nothing.
  if (!sheet || m_sentFor >= 0.0f) return;
  m_sentFor = 0.0f;
  // The sent page replaces the message panel.
  if (engine::Transform* panel = sheet->transform()->Find("Panel")) {
    panel->gameObject()->SetActive(false);
    engine::Object::Destroy(panel->gameObject());
  }
  GameObject* result = OverlayUi::Rect("Sent", sheet, {900.0f, 520.0f}, {0.0f, 0.0f});
  OverlayUi::Panel(result, Color::White(), true);
  OverlayUi::Label("Text", result, "已发送", 64, kWeChatGreen, {860.0f, 120.0f}, {0.0f, 100.0f});
  OverlayUi::MakeButton("BackBtn", result, "返回游戏", kWeChatGreen, {600.0f, 120.0f}, {0.0f, -170.0f},
                        [this] { Finish(true); });
}

void WeChatShareSheet::Finish(bool sent) {
  // The callback is taken out first because Hide clears m_done. It runs last, when the state is
  // already reset, so it may open a new sheet.
  std::function<void(bool)> done = std::move(m_done);
  Hide();
  if (done) done(sent);
}

void WeChatShareSheet::Hide() {
  if (GameObject* go = m_sheet.get()) {
    go->SetActive(false);
    engine::Object::Destroy(go);
  }
  // Dropping the reference makes visible() false at once, and the negative count below stops the
  // ticker from finishing a sheet that is gone.
  m_sheet.reset();
  m_sentFor = -1.0f;
  m_done = nullptr;
}

}  // namespace sdk
