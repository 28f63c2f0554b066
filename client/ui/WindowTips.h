#pragma once
// A transient tip: its text pops in (0.2 s), rises 30 units (2 s), fades out (2 s) and then
// reports its end through `onShowTipsEnd`, 4 seconds in all. Showing it again restarts the
// whole animation with the new text.
#include <string>

#include "client/ui/ConfirmStruct.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace tesmaru {

class WindowTips : public engine::Behaviour {
 public:
  static constexpr float kPopSeconds = 0.2f;
  static constexpr float kRiseSeconds = 2.0f;
  static constexpr float kFadeSeconds = 2.0f;
  static constexpr float kRiseHeight = 30.0f;

  static void Bind(engine::FieldBinder<WindowTips>& b);

  void ShowWindowTips(const ConfirmStruct& s);
  // Stops the animation where it is; no end is reported.
  void CancelCurrentTips();
  // Back to the start position, then reports the end.
  void HideTips();

  std::string content() const;

  engine::Ref<engine::Text> m_Tips;
  engine::Ref<engine::CanvasGroup> m_Group;
  engine::Delegate<void(WindowTips*)> onShowTipsEnd;

 private:
  void OnMoveEnd();
};

}  // namespace tesmaru
