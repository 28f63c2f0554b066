#pragma once
// The request and answer cipher: DES in ECB mode with PKCS#7 padding under an 8-byte key
// (the UTF-8 bytes of the key text), carried as standard Base64 text.
#include <optional>
#include <string>
#include <string_view>

namespace tesmaru {

class DesProtect {
 public:
  // UTF-8 text → DES → Base64. On any failure (no key, a key that is not 8 bytes) the
  // input comes back unchanged, so the request then carries its plain text.
  static std::string ToDESEncrypt(std::string_view encryptString, std::string_view sKey);
  // Base64 → DES → text. None when the text is not Base64, the key is not 8 bytes, the
  // length is not whole blocks or the padding is wrong.
  static std::optional<std::string> ToDESDecrypt(std::string_view decryptString, std::string_view sKey);
};

}  // namespace tesmaru
