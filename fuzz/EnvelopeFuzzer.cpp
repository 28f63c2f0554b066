// The "param" field of a request as the server opens it. The first byte says whether it
// is enciphered and, when it is, whether the rest is sealed here first (to reach the JSON
// behind the cipher) or taken as the Base64 text on the wire; the object is then read the
// way the endpoints read their members.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/crypto/Crypto.h"
#include "server/api/Envelope.h"
#include "server/api/FieldReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const server::Envelope envelope("12345678");
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool enciphered = data[0] & 1;
  std::string param(rest);
  if (enciphered && (data[0] & 2)) {
    if (auto sealed = platform::crypto::DesEncryptToBase64(envelope.key(), rest)) param = *sealed;
  }
  server::ResultCode code{};
  std::string reason;
  const std::optional<nlohmann::json> request = envelope.Open(param, enciphered, code, reason);
  if (!request) return 0;
  server::FieldReader fields(*request);
  (void)fields.Text("token", 128);
  (void)fields.Text("uuid", 64, true);
  (void)fields.Int("cashId", 0, 1000000);
  (void)fields.Int("money", -2147483648LL, 2147483647LL);
  (void)envelope.Seal(*request, enciphered);
  return 0;
}
