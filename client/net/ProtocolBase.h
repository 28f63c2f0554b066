#pragma once
// One request to the game server: the endpoint address, its JSON fields in the order they
// were added, whether "param" and the answer are DES-enciphered, and the handlers that get
// the answer. Callers make one with Create, set Url (Config::GameUrl() + endpoint path),
// add fields and one handler, and call Send; the request queue keeps it alive until its
// answer has been handled. A request is sent once.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/net/ProtocolResultHandler.h"
#include "engine/net/WebForm.h"

namespace tesmaru {

class ProtocolBase : public std::enable_shared_from_this<ProtocolBase> {
 public:
  static std::shared_ptr<ProtocolBase> Create();

  std::string Url;
  std::vector<ProtocolResultHandler> ResultHander;
  // Engine time when last sent; nothing reads it.
  float SendTime = 0.0f;
  // Holds the one field "param" once Send has run.
  engine::WebForm wwwForm;
  nlohmann::ordered_json requestJson = nlohmann::ordered_json::object();
  bool encryptDES = true;

  // Adds one member to requestJson. A key already added is refused with an error logged.
  void AddField(std::string_view key, std::string_view value);
  void AddField(std::string_view key, int value);
  void AddResultHandler(const ProtocolResultHandler& handler);

  // Puts the JSON text of requestJson — enciphered under UserInfoManager's key when
  // encryptDES is set — into the form as "param" and hands the request to the queue.
  void Send();
  // Calls the handlers in the order they were added.
  void PlayResult(const std::string& error, const std::string& result, ProtocolBase& protocol);

  // The text that goes out as "param" (built by Send).
  const std::string& param() const { return m_param; }

 private:
  ProtocolBase() = default;
  bool CheckNewKey(std::string_view key) const;

  std::string m_param;
};

}  // namespace tesmaru
