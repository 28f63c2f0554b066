#pragma once
// The stand-in's simulated TapTap authorisation panel, drawn above everything on its own
// canvas: "TapTapOverlay/LoginWindow" with the buttons "AuthoriseBtn" and "CancelBtn".
#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace sdk {

class TapTapLoginWindow {
 public:
  static constexpr int kSortingOrder = 31000;
  static constexpr const char* kRootName = "TapTapOverlay";

  static TapTapLoginWindow& Get();
  void Show(const std::string& appName, const std::string& nickname, std::function<void()> onAuthorise,
            std::function<void()> onCancel);
  void Hide();
  bool visible() const { return static_cast<bool>(m_window); }

 private:
  engine::Ref<engine::GameObject> m_root;
  engine::Ref<engine::GameObject> m_window;
};

}  // namespace sdk
