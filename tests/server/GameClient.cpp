/*
 * Sends form posts to a server on the loopback address and reads the answers as JSON. Call
 * enciphers under m_key and passes through PostParam and PostRaw, then Open deciphers under the
 * same key, so FetchConfig or set_key has to come first.
 */
#include "tests/server/GameClient.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include "platform/crypto/Crypto.h"

namespace server::test {

GameClient::Raw GameClient::PostRaw(const std::string& endpoint, const std::string& body) const {
  httplib::Client http("127.0.0.1", m_port);
  http.set_read_timeout(20, 0);
  auto res = http.Post(("/qelvorn_2/" + endpoint).c_str(), body, "application/x-www-form-urlencoded");
  // No answer at all, such as a refused connection, becomes status 0, which the checks for 200
  // then report.
  if (!res) return Raw{0, {}};
  return Raw{res->status, res->body};
}

GameClient::Raw GameClient::PostParam(const std::string& endpoint, const std::string& param) const {
  httplib::Params params{{"param", param}};
  // Percent-encoding matters for Base64: a bare "+" in a form would be read as a space.
  return PostRaw(endpoint, httplib::detail::params_to_query_str(params));
}

nlohmann::json GameClient::Open(const std::string& body) const {
  auto plain = platform::crypto::DesDecryptFromBase64(m_key, body);
  if (!plain) {
    ADD_FAILURE() << "answer does not decipher: " << body;
    return {};
  }
  return nlohmann::json::parse(*plain);
}

nlohmann::json GameClient::FetchConfig() {
  Raw raw = PostParam("login/getSystemConfigList", nlohmann::json{{"gameKey", kGameKey}}.dump());
  EXPECT_EQ(raw.status, 200);
  // Parsing without exceptions turns bad JSON into a value that is no object, so the check below
  // reports it.
  auto answer = nlohmann::json::parse(raw.body, nullptr, false);
  if (!answer.is_object() || !answer.contains("localMsgSecret")) {
    ADD_FAILURE() << "configuration answer: " << raw.body;
    return answer;
  }
  // Skips the first character and takes the next eight: "0abcdefgh9" gives "abcdefgh".
  m_key = answer["localMsgSecret"].get<std::string>().substr(1, 8);
  return answer;
}

nlohmann::json GameClient::Call(const std::string& endpoint, const nlohmann::json& request) const {
  auto param = platform::crypto::DesEncryptToBase64(m_key, request.dump());
  EXPECT_TRUE(param.has_value());
  Raw raw = PostParam(endpoint, param.value_or(""));
  EXPECT_EQ(raw.status, 200) << endpoint;
  if (raw.status != 200) return {};
  return Open(raw.body);
}

nlohmann::json GameClient::TapLogin(const std::string& objectId) const {
  return Call("login/tapLogin", {{"imei", "860000000000001"},
                                 {"oaid", "oaid-1"},
                                 {"androidid", "android-1"},
                                 {"objectId", objectId},
                                 {"avater", "https://tesmaru.example/a.png"},
                                 {"nickname", "玩家一"}});
}

}  // namespace server::test
