#pragma once
// Maps each endpoint path to its game operation: opens the envelope, checks the members,
// calls the economy and seals the answer with "code" and "errorMsg". Knows nothing of
// HTTP, so it is tested directly as well as through the server.
#include <optional>
#include <string>
#include <string_view>

#include "server/api/ApiReply.h"
#include "server/api/Envelope.h"
#include "server/core/ServerConfig.h"
#include "server/economy/Economy.h"

namespace server {

class ApiRouter {
 public:
  // The prefix of every endpoint path on the wire.
  static constexpr std::string_view kPrefix = "/qelvorn_2/";

  // `secret` is the stored "localMsgSecret"; the message key is its characters 2 to 9.
  ApiRouter(const ServerConfig& config, Economy& economy, const std::string& secret);

  // `endpoint` is the path after kPrefix ("ad/startVideo"); `param` the form field, or null
  // when the request had none. None for a path that is not an endpoint.
  std::optional<ApiReply> Handle(std::string_view endpoint, const std::string* param) const;

  // The server's own address ("http://127.0.0.1:8080", no trailing '/'), put in place of
  // "{server}" in the client parameters, so the agreement links point at this server's
  // pages. Called once the listening port is known, before serving.
  void SetServerAddress(const std::string& address);

  const Envelope& envelope() const { return m_envelope; }
  // The configuration answer, the same bytes for every caller.
  const std::string& ConfigAnswer() const { return m_configAnswer; }

 private:
  void BuildConfigAnswer(const std::string& serverAddress);
  ApiReply Dispatch(std::string_view endpoint, const nlohmann::json& request) const;
  ApiReply Seal(const Answer& answer, bool enciphered, std::string note = {}) const;

  const ServerConfig& m_config;
  Economy& m_economy;
  Envelope m_envelope;
  std::string m_secret;
  std::string m_configAnswer;
};

}  // namespace server
