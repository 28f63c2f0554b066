/*
 * Settles, through the database's settings, the values all nodes must agree on. Both public
 * methods use the same pattern: in one transaction they offer their own value with PutSetting,
 * then read back what the database holds. The value read back decides, so nodes starting together
 * end up with the same one.
 */
#include "server/store/NodeSettings.h"

#include <chrono>

#include "engine/core/Log.h"
#include "server/store/DataDir.h"

namespace server {
namespace {

constexpr const char* kSecretKey = "message-secret";
constexpr const char* kConfigKey = "shared-config";

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The value at a member path ("cash.options[1].needMoney") of a document, for the message.
std::string ValueAt(const nlohmann::json& doc, const std::string& path) {
  // Builds a JSON Pointer: "cash.options[1].needMoney" becomes "/cash/options/1/needMoney". A '~'
  // or '/' inside a name is escaped, since the pointer syntax uses both.
  std::string pointer = "/";
  for (char c : path) {
    if (c == '.' || c == '[') pointer += '/';
    else if (c == '~') pointer += "~0";
    else if (c == '/') pointer += "~1";
    else if (c != ']') pointer += c;
  }
  try {
    return doc.at(nlohmann::json::json_pointer(pointer)).dump();
  } catch (const std::exception&) {
    return "nothing";
  }
}

}  // namespace

std::string NodeSettings::SharedSecret(Store& store) {
  std::string secret;
  // Kept outside the transaction so that it can be compared with the stored secret afterwards;
  // they are equal only if this call's value was the one written.
  const std::string fresh = DataDir::NewSecret();
  store.Transact([&](StoreSession& s) {
    s.PutSetting(kSecretKey, fresh, false, NowMs());
    secret = s.Setting(kSecretKey).value_or("");
  });
  // A setting that could not be read back arrives as "" and fails this check too.
  if (!DataDir::IsSecret(secret)) throw std::runtime_error("the database's message secret is damaged");
  if (secret == fresh) engine::Log::Info("made a new message secret in the database");
  return secret;
}

bool NodeSettings::CheckConfig(Store& store, const ServerConfig& config, bool adopt, std::string& error) {
  const nlohmann::json mine = config.SharedJson();
  std::string recorded;
  store.Transact([&](StoreSession& s) {
    s.PutSetting(kConfigKey, mine.dump(), adopt, NowMs());
    recorded = s.Setting(kConfigKey).value_or("");
  });
  // Without exceptions, unreadable text gives a discarded value, for which ValueAt answers
  // "nothing".
  nlohmann::json theirs = nlohmann::json::parse(recorded, nullptr, false);
  std::string member = ServerConfig::FirstDifference(theirs, mine);
  if (member.empty()) return true;
  error = "config member \"" + member + "\" differs from the one the database records (" + ValueAt(theirs, member) +
          " there, " + ValueAt(mine, member) +
          " here); give every node the same config file, or start one node with --adopt-config to make this "
          "file the database's";
  return false;
}

}  // namespace server
