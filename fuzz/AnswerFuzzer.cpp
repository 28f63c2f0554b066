// A server answer as the client reads it. The first byte picks how the rest is taken: as
// the body on the wire (Base64 DES text), or as the JSON text inside, sealed here first so
// that the handlers behind the cipher are reached.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "client/account/UserInfoManager.h"
#include "client/net/DesProtect.h"
#include "client/net/ProtocolManager.h"
#include "client/rewards/AnswerFields.h"
#include "engine/core/Log.h"
#include "engine/json/BoundedJson.h"

namespace {

constexpr std::string_view kKey = "12345678";

// Members the endpoints read, as ints, texts and embedded JSON.
constexpr const char* kMembers[] = {
    "code", "money", "addMoney", "videoKey2", "luckTime", "userId", "todayCollect", "usableNum", "collectStatus",
    "addSavingPotMoney", "savingPotMoney", "prizeId", "cashConfigList", "receiveMoneyDaily", "receiveMoneyAll",
    "applyCashList", "errorMsg", "nickname", "token", "shareUrl", "localMsgSecret", "clientParam",
};

struct Player : tesmaru::UserInfoManager {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string body = (data[0] & 1) ? tesmaru::DesProtect::ToDESEncrypt(rest, kKey) : std::string(rest);
  const std::optional<std::string> plain = tesmaru::DesProtect::ToDESDecrypt(body, kKey);
  if (!plain) return 0;
  const nlohmann::json answer = engine::ParseBoundedJson(*plain);
  if (answer.is_discarded()) return 0;

  // The standard handling reads the code and shows the server's text; the return to the
  // login scene (-6, 2) needs a running game and is left out.
  const auto code = answer.is_object() ? answer.find("code") : answer.end();
  if (code == answer.end() || !(*code == -6 || *code == 2)) {
    nlohmann::json read;
    tesmaru::ProtocolManager::instance().ReadStandardResult("", *plain, read);
  }
  Player player;
  player.ApplyLoginResult(answer);
  if (answer.is_object() && answer.contains("cashConfigList")) player.FillRedPacketSysList(answer["cashConfigList"]);
  for (const char* member : kMembers) {
    (void)tesmaru::AnswerFields::Int(answer, member);
    (void)tesmaru::AnswerFields::Int64(answer, member);
    (void)tesmaru::AnswerFields::Text(answer, member);
    const nlohmann::json embedded = tesmaru::AnswerFields::Embedded(answer, member);
    (void)embedded.dump();
  }
  return 0;
}
