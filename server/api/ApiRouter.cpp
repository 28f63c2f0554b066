/*
 * Turns an endpoint path and its "param" text into a finished reply. Handle rejects unknown paths,
 * opens the envelope and passes the JSON object to Dispatch, which reads the members through a
 * FieldReader, calls the matching Economy method and has Seal wrap the result. The configuration
 * request differs: it travels as plain JSON, and its success answer is text that BuildConfigAnswer
 * prepared beforehand. SetServerAddress rewrites that text without a lock, so it has to run before
 * requests arrive.
 */
#include "server/api/ApiRouter.h"

#include <climits>
#include <exception>

#include "engine/core/Log.h"
#include "server/api/FieldReader.h"
#include "server/metrics/Metrics.h"

namespace server {
namespace {

using nlohmann::json;

constexpr std::string_view kConfigEndpoint = "login/getSystemConfigList";
constexpr std::size_t kTokenMax = 128;
constexpr std::size_t kIdMax = 128;
constexpr std::size_t kNameMax = 256;
constexpr std::size_t kUrlMax = 1024;

bool IsEndpoint(std::string_view e) {
  static constexpr std::string_view kAll[] = {
      kConfigEndpoint,         "login/loginByUuid",         "login/tapLogin",
      "ad/startVideo",         "ad/videoComplete",          "ad/luckyDraw",
      "cash/getUserCashInfo",  "cash/applyCash",            "cash/getUserApplyCashList",
      "savingPot/receiveSavingPot"};
  for (auto k : kAll)
    if (k == e) return true;
  return false;
}

}  // namespace

// The members are initialized first, so m_secret and m_envelope are ready when BuildConfigAnswer
// uses them. substr(1, 8) turns "abcdefghijkl" into "bcdefghi"; it throws std::out_of_range for an
// empty secret and gives a shorter key when the secret has fewer than nine characters.
ApiRouter::ApiRouter(const ServerConfig& config, Economy& economy, const std::string& secret)
    : m_config(config), m_economy(economy), m_envelope(secret.substr(1, 8)), m_secret(secret) {
  BuildConfigAnswer(config.publicUrl);
}

void ApiRouter::SetServerAddress(const std::string& address) { BuildConfigAnswer(address); }

void ApiRouter::BuildConfigAnswer(const std::string& serverAddress) {
  json list = json::array();
  for (const auto& o : m_config.cashOptions) {
    list.push_back(json{{"id", o.id},
                        {"cashName", o.cashName},
                        {"needMoney", o.needMoney},
                        {"dailyCount", o.dailyCount},
                        {"allCount", o.allCount},
                        {"isCheck", o.isCheck}});
  }
  // "{server}" in a text parameter becomes this server's address (the agreement pages).
  std::string address = serverAddress;
  while (!address.empty() && address.back() == '/') address.pop_back();
  // Works on a copy, so m_config keeps its "{server}" marks and a later call with another address
  // can fill them in again.
  json params = m_config.clientParam;
  for (auto& [name, value] : params.items()) {
    if (!value.is_string()) continue;
    std::string text = value.get<std::string>();
    // 8 is the length of "{server}". The search goes on behind the inserted address, so an address
    // that itself holds the mark cannot make the loop endless.
    for (std::size_t at = text.find("{server}"); at != std::string::npos; at = text.find("{server}", at + address.size()))
      text.replace(at, 8, address);
    value = text;
  }
  json answer{{"code", 0},
              {"errorMsg", ""},
              {"cashConfigList", std::move(list)},
              {"localMsgSecret", m_secret},
              {"clientParam", m_envelope.Encipher(params.dump())}};
  m_configAnswer = answer.dump();
}

// Writes code and errorMsg last, so they replace members of the same name in the answer's fields.
ApiReply ApiRouter::Seal(const Answer& answer, bool enciphered, std::string note) const {
  json out = answer.fields;
  out["code"] = static_cast<int>(answer.code);
  out["errorMsg"] = std::string(ResultMessage(answer.code));
  return ApiReply{m_envelope.Seal(out, enciphered), answer.code, std::move(note)};
}

std::optional<ApiReply> ApiRouter::Handle(std::string_view endpoint, const std::string* param) const {
  if (!IsEndpoint(endpoint)) return std::nullopt;
  // Refusals are sealed in the same form as a normal answer for that endpoint, so the client can
  // read them the usual way.
  const bool enciphered = endpoint != kConfigEndpoint;
  if (!param) return Seal(Answer::Fail(ResultCode::kMissingParam), enciphered, "no param field");
  ResultCode code{};
  std::string reason;
  auto request = m_envelope.Open(*param, enciphered, code, reason);
  if (!request) return Seal(Answer::Fail(code), enciphered, reason);
  try {
    return Dispatch(endpoint, *request);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("request failed in the store: ") + e.what());
    Metrics::Global().CountStoreError();
    return Seal(Answer::Fail(ResultCode::kInternal), enciphered, "internal error");
  }
}

ApiReply ApiRouter::Dispatch(std::string_view e, const json& request) const {
  FieldReader f(request);
  auto refuse = [&] { return Seal(Answer::Fail(ResultCode::kBadField), e != kConfigEndpoint, f.error()); };

  if (e == kConfigEndpoint) {
    std::string key = f.Text("gameKey", 64, true);
    if (!f.ok()) return refuse();
    if (key != m_config.gameKey)
      return Seal(Answer::Fail(ResultCode::kWrongGameKey), false, "wrong game key");
    return ApiReply{m_configAnswer, ResultCode::kOk, {}};
  }
  if (e == "login/loginByUuid") {
    std::string uuid = f.Text("uuid", kIdMax, true);
    if (!f.ok()) return refuse();
    return Seal(m_economy.LoginByUuid(uuid), true);
  }
  if (e == "login/tapLogin") {
    TapProfile p;
    p.imei = f.Text("imei", kIdMax);
    p.oaid = f.Text("oaid", kIdMax);
    p.androidId = f.Text("androidid", kIdMax);
    p.objectId = f.Text("objectId", kIdMax, true);
    p.avatar = f.Text("avater", kUrlMax);
    p.nickname = f.Text("nickname", kNameMax);
    if (!f.ok()) return refuse();
    return Seal(m_economy.TapLogin(p), true);
  }

  std::string token = f.Text("token", kTokenMax);
  if (e == "ad/videoComplete") {
    std::string key = f.Text("videoKey", kIdMax);
    std::string unit = f.Text("videoKey2", kIdMax);
    // These two values are dropped; reading them still refuses a wrong type or an excessive
    // length.
    f.Text("clientAdId", kUrlMax);
    f.Text("clientTime", kIdMax);
    if (!f.ok()) return refuse();
    return Seal(m_economy.VideoComplete(token, key, unit), true);
  }
  if (e == "cash/applyCash") {
    // The bounds make the narrowing to int below lossless.
    long long id = f.Int("cashConfigId", INT_MIN, INT_MAX);
    std::string requestId = f.Text("requestId", kIdMax);
    if (!f.ok()) return refuse();
    return Seal(m_economy.ApplyCash(token, static_cast<int>(id), requestId), true);
  }
  // Stops a bad token for the endpoints below, which have no members of their own. A missing token
  // is no error here: it reaches the economy as an empty string.
  if (!f.ok()) return refuse();
  if (e == "ad/startVideo") return Seal(m_economy.StartVideo(token), true);
  if (e == "ad/luckyDraw") return Seal(m_economy.LuckyDraw(token), true);
  if (e == "cash/getUserCashInfo") return Seal(m_economy.CashInfo(token), true);
  if (e == "cash/getUserApplyCashList") return Seal(m_economy.CashRecords(token), true);
  // Reached only by savingPot/receiveSavingPot, because Handle lets through nothing outside
  // IsEndpoint's list. A new entry in that list needs its own branch above, or it would end up
  // here.
  return Seal(m_economy.ReceiveSavingPot(token), true);
}

}  // namespace server
