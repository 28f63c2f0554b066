#pragma once
// The one in-memory record of the logged-in player and of the settings the game server
// hands out at start: token and ids, coin balance, withdrawal options and counters,
// saving-pot and wheel figures, rewarded-video keys, ad ids with readiness flags and the
// full-screen cadence. Handlers of server answers and ad callbacks write it, views read
// it. Only uuid and wechatOpenId outlive the process: they live in the preference store.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "client/account/IFullScreenAdPlayer.h"
#include "client/account/RedPacketNum.h"
#include "client/account/RedPacketSys.h"
#include "client/core/Singleton.h"

namespace tesmaru {

class UserInfoManager : public Singleton<UserInfoManager> {
 public:
  // Plain fields, as the server or the ad layer last set them.
  int clientVersion = 0;          // 0: build without ads, 1: with ads
  std::string encryptKey;         // 8 characters: the request/answer DES key
  int money = 0;                  // coin balance, always the server's figure
  std::string nickName;
  std::string wechatAvatar;
  std::string token;
  int userId = 0;
  std::string videoKey;           // server key of the rewarded video in progress
  std::string videoMid;           // ad-unit id of the rewarded video to play
  bool hasBankReward = false;     // nothing sets or reads it
  int turntableNum = 0;           // lucky-wheel draws left
  std::vector<int> fullVideoIntervals;  // per full-screen placement: seconds to count first
  bool isPlayAd = false;          // a placement, revive or claim video is playing
  std::string fullvideoId;
  std::vector<int> fullAdTypes;   // placements switched on (1 to 4)
  int fullVideoCounter = 0;       // seconds counted since the last full-screen video
  int todayCollect = 0;
  int usableNum = 0;
  int collectStatus = 0;          // 1: the saving pot cannot be taken now
  std::string shareUrl;
  std::string userAgreementUrl;
  std::string privacyAgreementUrl;
  bool isFullScreenAdReady = false;
  std::string splashAdId;
  std::string nativeAdId;
  std::string bannerAdId;
  bool isSplashAdReady = false;
  bool isNativeAdReady = false;
  bool isBannerAdReady = false;

  // The owned lists; callers clear and refill them in place.
  std::vector<RedPacketSys>& redPacketSysList() { return m_RedPacketSysList; }
  std::vector<RedPacketNum>& redPacketDailyNums() { return m_RedPacketDailyNums; }
  std::vector<RedPacketNum>& redPacketTotalNums() { return m_RedPacketTotalNums; }

  const std::string& wxAppId() const { return m_wxAppId; }
  // Stores the id, then registers it with the native SDK (every time, even unchanged).
  void setWxAppId(const std::string& value);
  // The native bridge's registration of the WeChat app id.
  void SetWxAppIdRegistrar(std::function<void(const std::string&)> registrar) { m_wxAppIdRegistrar = std::move(registrar); }

  // Kept in the preference store ("Uuid", "WechatOpenId"), not here: every read reads the
  // store (empty when absent), every write writes it at once.
  std::string uuid() const;
  void setUuid(std::string_view value);
  std::string wechatOpenId() const;
  void setWechatOpenId(std::string_view value);

  // Replaces the withdrawal options with the rows of "cashConfigList" (a JSON array, or a
  // string holding one), ordered by ascending needMoney once all are read; equal prices
  // keep the server's order. A value that is not an array leaves the list empty and is
  // logged; rows past kMaxWithdrawalOptions are dropped with an error logged.
  void FillRedPacketSysList(const nlohmann::json& cashConfigList);
  static constexpr std::size_t kMaxWithdrawalOptions = 100;

  // Takes the members of a login answer (loginByUuid, tapLogin) that it carries: money,
  // nickname, headimgurl, token, userId, luckTime, todayCollect, usableNum,
  // collectStatus, shareUrl. Numbers are read as ints, texts in their plain form.
  void ApplyLoginResult(const nlohmann::json& answer);

  // The decimal ints of a separated list, empty parts skipped ("30,,60," gives 30, 60).
  static std::vector<int> ParseIntList(std::string_view text, char separator = ',');

  // Full-screen placement k (1 to 4) is due when the counter has reached the k-th interval
  // and fullAdTypes holds k. Not due also when there is no k-th interval, no ad player or
  // no fullvideoId.
  bool IsFullScreenPlacementDue(int k) const;
  // The one way placements show their full-screen video. Not due: `then` runs at once.
  // Due: isPlayAd is set, the video is asked for (cached one if ready), the counter goes
  // to 0 at once; when the video ends isPlayAd is cleared and `then` runs. Returns
  // whether a video was started.
  bool TryPlayFullScreenPlacement(int k, std::function<void()> then);
  void SetFullScreenAdPlayer(IFullScreenAdPlayer* player) { m_fullScreenAdPlayer = player; }

 protected:
  friend class Singleton<UserInfoManager>;
  UserInfoManager() = default;

 private:
  std::vector<RedPacketSys> m_RedPacketSysList;
  std::vector<RedPacketNum> m_RedPacketDailyNums;
  std::vector<RedPacketNum> m_RedPacketTotalNums;
  std::string m_wxAppId;
  std::function<void(const std::string&)> m_wxAppIdRegistrar;
  IFullScreenAdPlayer* m_fullScreenAdPlayer = nullptr;
};

}  // namespace tesmaru
