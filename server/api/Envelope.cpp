/*
 * Converts between the wire text of a request or answer and a JSON object. Open undoes the layers
 * in order, Base64, DES, then JSON parsing, and stops at the first failure with a result code that
 * names the stage. Seal and Encipher go the other way under the same key.
 */
#include "server/api/Envelope.h"

#include <stdexcept>

#include "engine/json/BoundedJson.h"
#include "platform/crypto/Crypto.h"

namespace server {

std::optional<nlohmann::json> Envelope::Open(std::string_view param, bool enciphered,
                                             ResultCode& code, std::string& reason) const {
  std::string text;
  if (enciphered) {
    auto bytes = platform::crypto::Base64Decode(param);
    if (!bytes) {
      code = ResultCode::kParamNotBase64;
      reason = "param is not Base64";
      return std::nullopt;
    }
    auto plain = platform::crypto::DesEcbDecrypt(m_key, *bytes);
    if (!plain) {
      code = ResultCode::kParamNotDeciphered;
      reason = "param does not decipher under the message key";
      return std::nullopt;
    }
    text.assign(plain->begin(), plain->end());
  } else {
    text.assign(param);
  }
  bool tooDeep = false;
  auto doc = engine::ParseBoundedJson(text, &tooDeep);
  // Tested ahead of is_discarded so the log can tell deep nesting from broken syntax, though the
  // client gets kParamNotJson for both.
  if (tooDeep) {
    code = ResultCode::kParamNotJson;
    reason = "param is nested too deeply";
    return std::nullopt;
  }
  if (doc.is_discarded()) {
    code = ResultCode::kParamNotJson;
    reason = "param is not JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    code = ResultCode::kParamNotObject;
    reason = "param is not a JSON object";
    return std::nullopt;
  }
  return doc;
}

// A failure throws instead of returning the plain text, which would otherwise go out unenciphered.
std::string Envelope::Encipher(std::string_view text) const {
  auto sealed = platform::crypto::DesEncryptToBase64(m_key, text);
  if (!sealed) throw std::runtime_error("DES is not available");
  return *sealed;
}

std::string Envelope::Seal(const nlohmann::json& answer, bool enciphered) const {
  // Invalid UTF-8 from a stored text is replaced rather than failing the whole answer.
  std::string text = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return enciphered ? Encipher(text) : text;
}

}  // namespace server
