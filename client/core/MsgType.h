#pragma once
// Names of every message carried by the MessageManager bus, in six groups. Each group's
// prefix constant (`head` or `kHeader`) begins every name of that group; the loading
// group's prefix starts with a small "m". The payload of each message is documented
// beside it, element by element.
#include <string_view>

namespace tesmaru {

struct MsgType {
  struct GlobalMsg {
    static constexpr std::string_view head = "Msg.GlobalMsg.";
    // none
    static constexpr std::string_view ChangeLanguage = "Msg.GlobalMsg.ChangeLanguage";
    // [success: bool, data: std::string]
    static constexpr std::string_view kSdkLoginCallBackMsg = "Msg.GlobalMsg.kSdkLoginCallBackMsg";
    // none
    static constexpr std::string_view kUpdateMoneyMsg = "Msg.GlobalMsg.kUpdateMoneyMsg";
    // [AdCompleteType, std::string]
    static constexpr std::string_view kPreloadAdMsg = "Msg.GlobalMsg.kPreloadAdMsg";
    // [the anti-addiction kit's result record]
    static constexpr std::string_view kAdditionCheckMsg = "Msg.GlobalMsg.kAdditionCheckMsg";
  };

  struct LoadingMsg {
    static constexpr std::string_view head = "msg.LoadingMsg.";
    // none
    static constexpr std::string_view StarLoading = "msg.LoadingMsg.StartLoading";
    // none
    static constexpr std::string_view EndLoading = "msg.LoadingMsg.EndLoading";
    // [progress: float, below 1]
    static constexpr std::string_view UpdateProcess = "msg.LoadingMsg.UpdateProcess";
    // none
    static constexpr std::string_view LockAutoUpdate = "msg.LoadingMsg.LockAutoUpdate";
    // none
    static constexpr std::string_view UnLockAutoUpdate = "msg.LoadingMsg.UnLockAutoUpdate";
  };

  struct NoticeMsg {
    static constexpr std::string_view kHeader = "Msg.NoticeMsg.";
    // [ConfirmStruct, window-dialog kind, then per kind: tip: isRemain bool; two-button box:
    //  confirm action, cancel action; one-button box: confirm action, isForce bool;
    //  video-entry box: default id string, confirm action taking a string]
    static constexpr std::string_view ShowWindowDialog = "Msg.NoticeMsg.ShowWindowDialog";
    // [showCircle: bool]
    static constexpr std::string_view ShowLockScreen = "Msg.NoticeMsg.ShowLockScreen";
    // none
    static constexpr std::string_view HideLockScreen = "Msg.NoticeMsg.HideLockScreen";
    // none
    static constexpr std::string_view CleanPool = "Msg.NoticeMsg.CleanPool";
  };

  struct CashViewMsg {
    static constexpr std::string_view kHeader = "Msg.CashViewMsg.";
    // [the clicked CashItem]
    static constexpr std::string_view ClickCashItem = "Msg.CashViewMsg.ClickCashItem";
  };

  struct PangleAdMsg {
    static constexpr std::string_view kHeader = "Msg.PangleAdMsg.";
    // [AdCompleteType, ad source id: std::string]
    static constexpr std::string_view kPangleAdShowEndMsg = "Msg.PangleAdMsg.kPangleAdShowEndMsg";
    // [AdCompleteType, ad source id: std::string]
    static constexpr std::string_view kPangleFullAdShowEndMsg = "Msg.PangleAdMsg.kPangleFullAdShowEndMsg";
    // none
    static constexpr std::string_view kStartPreloadAdMsg = "Msg.PangleAdMsg.kStartPreloadAdMsg";
    // none
    static constexpr std::string_view kSplashAdEndMsg = "Msg.PangleAdMsg.kSplashAdEndMsg";
    // none
    static constexpr std::string_view kBannerAdShowMsg = "Msg.PangleAdMsg.kBannerAdShowMsg";
    // none
    static constexpr std::string_view kNativeAdShowMsg = "Msg.PangleAdMsg.kNativeAdShowMsg";
    // [PangleAdType of the ad whose preload ended]
    static constexpr std::string_view kAdPreloadMsg = "Msg.PangleAdMsg.kAdPreloadMsg";
  };

  struct MainViewMsg {
    static constexpr std::string_view kHeader = "Msg.MainViewMsg.";
    // none
    static constexpr std::string_view kRestartLevel = "Msg.MainViewMsg.kRestartLevel";
    // none
    static constexpr std::string_view kReviveLevel = "Msg.MainViewMsg.kReviveLevel";
  };
};

}  // namespace tesmaru
