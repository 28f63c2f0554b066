#pragma once
// A scripted game server for the reward and cash tests: answers each endpoint path with the
// next JSON body queued for it (sealed under the test key, as the real server seals them),
// and keeps every request's deciphered "param" per path. Points the client's server URL
// at itself while alive.
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/config/BuildSettings.h"
#include "client/net/DesProtect.h"
#include "support/ScriptedServer.h"

namespace tesmaru::test {

class CashServerScript {
 public:
  static constexpr const char* kKey = "12345678";

  CashServerScript() {
    m_server.SetHandler([this](const ReceivedRequest& request) { return Answer(request); });
    std::string error;
    BuildSettings::instance().Set(BuildSettings::kServerBaseUrl, m_server.baseUrl(), error);
  }
  ~CashServerScript() { BuildSettings::instance().Reset(); }

  // Queues the answer to the next request to `endpoint` (e.g. "ad/startVideo").
  void Reply(const std::string& endpoint, const std::string& json) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies["/qelvorn_2/" + endpoint].push_back(json);
  }

  // The parsed params sent to `endpoint`, in order.
  std::vector<nlohmann::ordered_json> Sent(const std::string& endpoint) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<nlohmann::ordered_json> out;
    const auto found = m_sent.find("/qelvorn_2/" + endpoint);
    if (found == m_sent.end()) return out;
    for (const std::string& text : found->second) out.push_back(nlohmann::ordered_json::parse(text, nullptr, false));
    return out;
  }
  void ClearSent() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sent.clear();
  }
  std::size_t requestCount() const { return m_server.requestCount(); }

 private:
  ScriptedReply Answer(const ReceivedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sent[request.path].push_back(DesProtect::ToDESDecrypt(request.param, kKey).value_or("<undecipherable>"));
    std::deque<std::string>& queue = m_replies[request.path];
    std::string body = R"({"code":1,"errorMsg":"no scripted answer"})";
    if (!queue.empty()) {
      body = queue.front();
      queue.pop_front();
    }
    return {200, DesProtect::ToDESEncrypt(body, kKey)};
  }

  mutable std::mutex m_mutex;
  std::map<std::string, std::deque<std::string>> m_replies;
  std::map<std::string, std::vector<std::string>> m_sent;
  ScriptedServer m_server;  // last: stops (joining its threads) before the maps go
};

}  // namespace tesmaru::test
