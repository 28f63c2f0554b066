#pragma once
// The wire envelope: the form field "param" carries a JSON object, as DES-ECB/PKCS#7 +
// Base64 text under the message key (plain JSON for the configuration request), and every
// answer is a JSON object sealed the same way.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/core/ResultCode.h"

namespace server {

class Envelope {
 public:
  // `key` is the 8-character message key.
  explicit Envelope(std::string key) : m_key(std::move(key)) {}

  // The request object, or none with `code` and a short `reason` for the log (which never
  // quotes the payload).
  std::optional<nlohmann::json> Open(std::string_view param, bool enciphered, ResultCode& code,
                                     std::string& reason) const;
  std::string Seal(const nlohmann::json& answer, bool enciphered) const;
  // Enciphers a text under the key (for members that travel enciphered inside a plain answer).
  std::string Encipher(std::string_view text) const;

  const std::string& key() const { return m_key; }

 private:
  std::string m_key;
};

}  // namespace server
