#pragma once
// The stand-in's simulated WeChat share sheet, drawn above the game on its own canvas
// ("WeChatOverlay/ShareSheet"): the message as WeChat would show it, "SendBtn" and
// "CancelBtn"; once sent it says "已发送" and goes back to the game by itself after a moment
// or at once with "BackBtn". The caller learns the result when the player is back.
#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace sdk {

class WeChatShareSheet {
 public:
  static constexpr int kSortingOrder = 30500;
  static constexpr const char* kRootName = "WeChatOverlay";
  // How long the "sent" page stays before the sheet closes by itself.
  static constexpr float kSentSeconds = 1.5f;

  static WeChatShareSheet& Get();
  // Shows message `text` of WeChat message type `type`; `done(sent)` runs once when the
  // sheet has closed (true: sent, false: cancelled). A sheet already up is cancelled first.
  void Show(int type, const std::string& text, std::function<void(bool sent)> done);
  // Takes the sheet away without a result (a reset between runs).
  void Hide();
  bool visible() const { return static_cast<bool>(m_sheet); }

  // The message as the sheet shows it: a link message ("name|line|address") as its title,
  // its line and its address on lines of their own; any other text as it is.
  static std::string Describe(int type, const std::string& text);

 private:
  WeChatShareSheet() = default;
  void Send();
  void Finish(bool sent);

  engine::Ref<engine::GameObject> m_root;
  engine::Ref<engine::GameObject> m_sheet;
  std::function<void(bool)> m_done;
  int m_ticker = 0;
  float m_sentFor = -1.0f;  // seconds the sent page has been up; negative before sending
};

}  // namespace sdk
