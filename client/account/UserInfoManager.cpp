/*
 * Turns server answers into the player record, decides when a full-screen advert is due, and
 * passes a few values on to the preference store and the native SDK. The JSON readers at the top
 * share one rule: a missing or null member leaves the field as it was, so a partial answer changes
 * just what it carries. ApplyLoginResult and FillRedPacketSysList are built on them. The advert
 * part reads fullVideoIntervals, fullAdTypes and fullVideoCounter, and TryPlayFullScreenPlacement
 * resets the counter once it starts a video.
 */
#include "client/account/UserInfoManager.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "client/account/RedPacketSysSort.h"
#include "client/config/PlayerPrefsConfig.h"
#include "client/rewards/AnswerFields.h"
#include "engine/core/Log.h"
#include "engine/json/BoundedJson.h"
#include "engine/prefs/Prefs.h"

namespace tesmaru {

namespace {

// Reads an int member if the answer carries one (a number, a text holding one, or a
// boolean as 1 or 0); a value that is not a 32-bit integer is logged and leaves `field` as
// it was.
void ReadInt(const nlohmann::json& answer, const char* member, int& field) {
  auto it = answer.find(member);
  if (it == answer.end() || it->is_null()) return;
  if (it->is_boolean()) {
    field = it->get<bool>() ? 1 : 0;
    return;
  }
  if (const std::optional<int> value = AnswerFields::Int(answer, member)) field = *value;
}

// Reads a text member in its plain form: a string as it is, anything else as its JSON.
void ReadText(const nlohmann::json& answer, const char* member, std::string& field) {
  auto it = answer.find(member);
  if (it == answer.end() || it->is_null()) return;
  // dump() on a string would keep the quotes and escapes, so strings are taken out directly; the
  // number 12 becomes the text "12".
  field = it->is_string() ? it->get<std::string>() : it->dump();
}

// Non-zero numbers count as true, and of the strings just the exact text "true" does. Arrays and
// objects leave the field untouched.
void ReadBool(const nlohmann::json& row, const char* member, bool& field) {
  auto it = row.find(member);
  if (it == row.end() || it->is_null()) return;
  if (it->is_boolean()) field = it->get<bool>();
  else if (it->is_number()) field = it->get<double>() != 0;
  else if (it->is_string()) field = it->get_ref<const std::string&>() == "true";
}

}  // namespace

std::string UserInfoManager::uuid() const { return engine::Prefs::Default().GetString(PlayerPrefsConfig::kUuid); }

void UserInfoManager::setUuid(std::string_view value) { engine::Prefs::Default().SetString(PlayerPrefsConfig::kUuid, value); }

std::string UserInfoManager::wechatOpenId() const {
  return engine::Prefs::Default().GetString(PlayerPrefsConfig::kWechatOpenId);
}

void UserInfoManager::setWechatOpenId(std::string_view value) {
  engine::Prefs::Default().SetString(PlayerPrefsConfig::kWechatOpenId, value);
}

void UserInfoManager::setWxAppId(const std::string& value) {
  m_wxAppId = value;
  // An id that arrives before the registrar is set is stored but not registered later, so the
  // registrar has to be set first.
  if (m_wxAppIdRegistrar) m_wxAppIdRegistrar(value);
}

void UserInfoManager::FillRedPacketSysList(const nlohmann::json& cashConfigList) {
  // Clearing comes before the checks, so a malformed value ends in an empty list and not in stale
  // options.
  m_RedPacketSysList.clear();
  nlohmann::json rows = cashConfigList;
  // The text is read from the parameter, not from `rows`, because the assignment replaces `rows`
  // with the parsed result.
  if (rows.is_string()) rows = engine::ParseBoundedJsonLogged(cashConfigList.get_ref<const std::string&>(), "cashConfigList");
  if (!rows.is_array()) {
    engine::Log::Error("cashConfigList is not a JSON array");
    return;
  }
  // A handful is real; an answer with thousands must not freeze the start.
  if (rows.size() > kMaxWithdrawalOptions) {
    engine::Log::Error("cashConfigList has " + std::to_string(rows.size()) + " options; only the first " +
                       std::to_string(kMaxWithdrawalOptions) + " are used");
  }
  std::size_t read = 0;
  for (const auto& row : rows) {
    // The limit counts rows read, not options kept: with 100 rows of which 3 are not objects, 97
    // options result.
    if (read++ == kMaxWithdrawalOptions) break;
    if (!row.is_object()) continue;
    RedPacketSys option;
    ReadInt(row, "id", option.id);
    ReadText(row, "cashName", option.cashName);
    ReadInt(row, "allCount", option.allCount);
    ReadInt(row, "dailyCount", option.dailyCount);
    ReadInt(row, "needMoney", option.needMoney);
    ReadBool(row, "isCheck", option.isCheck);
    m_RedPacketSysList.push_back(std::move(option));
  }
  std::stable_sort(m_RedPacketSysList.begin(), m_RedPacketSysList.end(), RedPacketSysSort());
}

void UserInfoManager::ApplyLoginResult(const nlohmann::json& answer) {
  if (!answer.is_object()) return;
  ReadInt(answer, "money", money);
  ReadText(answer, "nickname", nickName);
  ReadText(answer, "headimgurl", wechatAvatar);
  ReadText(answer, "token", token);
  ReadInt(answer, "luckTime", turntableNum);
  ReadInt(answer, "userId", userId);
  ReadInt(answer, "todayCollect", todayCollect);
  ReadInt(answer, "usableNum", usableNum);
  ReadInt(answer, "collectStatus", collectStatus);
  ReadText(answer, "shareUrl", shareUrl);
}

std::vector<int> UserInfoManager::ParseIntList(std::string_view text, char separator) {
  std::vector<int> out;
  std::size_t start = 0;
  // The comparison includes the end of the text, so an empty text or a trailing separator gives
  // one last empty part, which is skipped. For "30,60" start runs 0, 3, 6 and the loop stops, as 6
  // is past the size 5.
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) {
      int value = 0;
      auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
      // Checking ptr rejects parts that merely begin with a number: "12a" stops at the "a" and is
      // logged. A value too large for int fails through ec.
      if (ec == std::errc() && ptr == part.data() + part.size()) {
        out.push_back(value);
      } else {
        engine::Log::Warning("not a number in list: " + std::string(part));
      }
    }
    start = end + 1;
  }
  return out;
}

bool UserInfoManager::IsFullScreenPlacementDue(int k) const {
  // Without an ad id there is no full-screen advert to show: the placement is skipped.
  if (!m_fullScreenAdPlayer || k < 1 || fullvideoId.empty()) return false;
  // Placements count from 1 and the intervals from 0: with intervals 30 and 60, k = 2 reads index
  // 1 and is due from a counter of 60.
  const auto index = static_cast<std::size_t>(k - 1);
  if (index >= fullVideoIntervals.size()) return false;
  if (std::find(fullAdTypes.begin(), fullAdTypes.end(), k) == fullAdTypes.end()) return false;
  return fullVideoCounter >= fullVideoIntervals[index];
}

bool UserInfoManager::TryPlayFullScreenPlacement(int k, std::function<void()> then) {
  if (!IsFullScreenPlacementDue(k)) {
    if (then) then();
    return false;
  }
  // Raised before the player is called, so that an end callback arriving within that call still
  // leaves the flag lowered.
  isPlayAd = true;
  m_fullScreenAdPlayer->PlayFullScreenVideo(isFullScreenAdReady, fullvideoId, [this, then = std::move(then)] {
    isPlayAd = false;
    if (then) then();
  });
  fullVideoCounter = 0;
  return true;
}

}  // namespace tesmaru
