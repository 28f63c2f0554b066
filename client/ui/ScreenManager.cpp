/*
 * Turns calls for tips, dialogs and the lock screen into bus messages, so callers need no
 * reference to the NoticeMessage that shows them. Payloads are positional: order and types must
 * match what its handlers read, since a mismatch is either logged and dropped or replaced by a
 * default. Locks are counted in m_lockRef, and the screen is hidden when the count reaches zero.
 */
#include "client/ui/ScreenManager.h"

#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/ui/NoticeMessage.h"

namespace tesmaru {

namespace {

using Dialog = NoticeMessage::WindowDialog;

}  // namespace

ConfirmStruct ScreenManager::GetConfirmStruct(const std::string& msg) {
  ConfirmStruct s;
  s.content = msg;
  return s;
}

void ScreenManager::ShowTip(const std::string& msg, bool isRemain, bool playSound) {
  ConfirmStruct s = GetConfirmStruct(msg);
  s.playSound = playSound;
  MessageManager::Dispatch(MsgType::NoticeMsg::ShowWindowDialog, {s, Dialog::WindowTips, isRemain});
}

void ScreenManager::ShowDialog(const std::string& msg, const engine::Action& sureCallBack,
                               const engine::Action& cancelCallback) {
  ShowDialog(GetConfirmStruct(msg), sureCallBack, cancelCallback);
}

void ScreenManager::ShowDialog(const ConfirmStruct& confirmStruct, const engine::Action& sureCallBack,
                               const engine::Action& cancelCallback) {
  MessageManager::Dispatch(MsgType::NoticeMsg::ShowWindowDialog,
                           {confirmStruct, Dialog::WindowBox, sureCallBack, cancelCallback});
}

void ScreenManager::ShowConfirm(const std::string& msg, const engine::Action& sureCallBack, bool isForce) {
  MessageManager::Dispatch(MsgType::NoticeMsg::ShowWindowDialog,
                           {GetConfirmStruct(msg), Dialog::WindowOnlySureBox, sureCallBack, isForce});
}

void ScreenManager::ShowOnlySureBoxs(const std::string& msg, const engine::Action& sureCallBack) {
  ShowConfirm(msg, sureCallBack, false);
}

void ScreenManager::ShowVideoEnterBox(const std::string& defaultId, const StringAction& sureCallBack) {
  // The struct only fills element 0, which the handler demands for every kind of dialog.
  MessageManager::Dispatch(MsgType::NoticeMsg::ShowWindowDialog,
                           {GetConfirmStruct(""), Dialog::WindowVideoEnterBox, defaultId, sureCallBack});
}

// The message goes out on every call, not just the first, so a nested lock also restarts the
// circle's delay.
void ScreenManager::Lock(bool isShowCircle) {
  MessageManager::Dispatch(MsgType::NoticeMsg::ShowLockScreen, {isShowCircle});
  ++m_lockRef;
}

void ScreenManager::UnLock() {
  --m_lockRef;
  // After two locks the first UnLock leaves the count at 1 and sends nothing; the second hides the
  // screen. A surplus UnLock is reset to 0, so it can't cancel a later Lock in advance.
  if (m_lockRef <= 0) {
    m_lockRef = 0;
    MessageManager::Dispatch(MsgType::NoticeMsg::HideLockScreen);
  }
}

void ScreenManager::UnLockAll() {
  m_lockRef = 0;
  MessageManager::Dispatch(MsgType::NoticeMsg::HideLockScreen);
}

}  // namespace tesmaru
