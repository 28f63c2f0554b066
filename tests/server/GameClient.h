#pragma once
// Speaks the game's envelope to a server, as the client does: the form field "param" with
// DES + Base64 JSON (plain JSON for the configuration request).
#include <string>

#include <nlohmann/json.hpp>

namespace server::test {

class GameClient {
 public:
  explicit GameClient(int port) : m_port(port) {}

  static constexpr const char* kGameKey = "5e0068efa60c5c753fdaf33b75326cbd";

  // Fetches the configuration and keeps its message key; returns the answer.
  nlohmann::json FetchConfig();
  // One enciphered request; the deciphered answer (the test fails on transport errors).
  nlohmann::json Call(const std::string& endpoint, const nlohmann::json& request) const;
  // Signs in a new TapTap user; returns the login answer.
  nlohmann::json TapLogin(const std::string& objectId) const;

  struct Raw {
    int status = 0;
    std::string body;
  };
  // Posts `body` as is, form-encoded by the caller.
  Raw PostRaw(const std::string& endpoint, const std::string& body) const;
  // Posts a "param" field with the given text, form-encoded.
  Raw PostParam(const std::string& endpoint, const std::string& param) const;
  // Deciphers an answer body under the key.
  nlohmann::json Open(const std::string& body) const;

  const std::string& key() const { return m_key; }
  void set_key(std::string key) { m_key = std::move(key); }

 private:
  int m_port;
  std::string m_key;
};

}  // namespace server::test
