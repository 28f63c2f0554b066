#pragma once
// The one entry point for tips, dialogs and the input lock. It draws nothing itself: every
// request becomes a "Msg.NoticeMsg." message that NoticeMessage presents, so callers pass
// callbacks and never hold a window. The lock is reference-counted here: the lock screen
// goes away when as many UnLock calls as Lock calls have come (or on UnLockAll).
#include <string>

#include "client/core/Singleton.h"
#include "client/ui/ConfirmStruct.h"
#include "engine/core/Delegate.h"

namespace tesmaru {

class ScreenManager : public Singleton<ScreenManager> {
 public:
  using StringAction = engine::Delegate<void(std::string)>;

  // A transient text that rises and fades; a plain tip replaces the text of the tip on
  // screen, one with isRemain set is shown beside it.
  void ShowTip(const std::string& msg, bool isRemain = false, bool playSound = true);
  // A box with a sure and a cancel button; a box already showing the same text is reused.
  void ShowDialog(const std::string& msg, const engine::Action& sureCallBack = {},
                  const engine::Action& cancelCallback = {});
  void ShowDialog(const ConfirmStruct& confirmStruct, const engine::Action& sureCallBack = {},
                  const engine::Action& cancelCallback = {});
  // A box with one sure button; a forced one cannot be dismissed by its backdrop.
  void ShowConfirm(const std::string& msg, const engine::Action& sureCallBack, bool isForce);
  void ShowOnlySureBoxs(const std::string& msg, const engine::Action& sureCallBack);
  // Asks for an id; the callback gets the typed id, or `defaultId` when none was typed.
  void ShowVideoEnterBox(const std::string& defaultId, const StringAction& sureCallBack);

  void Lock(bool isShowCircle = true);
  void UnLock();
  void UnLockAll();

  // Lock requests not yet released.
  int lockRef() const { return m_lockRef; }

 protected:
  friend class Singleton<ScreenManager>;
  ScreenManager() = default;

 private:
  static ConfirmStruct GetConfirmStruct(const std::string& msg);

  int m_lockRef = 0;
};

}  // namespace tesmaru
