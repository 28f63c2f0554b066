/*
 * Hashes the key with OpenSSL's one-call digest and hex-encodes just the bytes it reports written,
 * not the whole buffer.
 */
#include "server/core/KeyHash.h"

#include <openssl/evp.h>

#include <span>

#include "platform/crypto/Crypto.h"

namespace server {

std::string KeyHash(std::string_view key) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(key.data(), key.size(), digest, &size, EVP_sha256(), nullptr);
  return platform::crypto::ToHex(std::span<const std::uint8_t>(digest, size));
}

}  // namespace server
