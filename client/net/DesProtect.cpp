/*
 * Passes both directions to the platform's DES calls and differs only on failure: enciphering
 * falls back to its input, deciphering returns an empty optional the caller must test.
 */
#include "client/net/DesProtect.h"

#include "platform/crypto/Crypto.h"

namespace tesmaru {

std::string DesProtect::ToDESEncrypt(std::string_view encryptString, std::string_view sKey) {
  std::optional<std::string> sealed = platform::crypto::DesEncryptToBase64(sKey, encryptString);
  return sealed ? std::move(*sealed) : std::string(encryptString);
}

std::optional<std::string> DesProtect::ToDESDecrypt(std::string_view decryptString, std::string_view sKey) {
  return platform::crypto::DesDecryptFromBase64(sKey, decryptString);
}

}  // namespace tesmaru
