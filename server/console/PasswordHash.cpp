/*
 * Turns a password into a self-describing scrypt text and checks a password against such a text.
 * Make draws a salt, derives the digest and writes the cost, salt and digest out; Verify splits
 * the text, reads the same values back and repeats the derivation with them. Both go through
 * Derive, and both hold the cost within the limits below before they call it.
 */
#include "server/console/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>
#include <vector>

#include "platform/crypto/Crypto.h"

namespace server {
namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kDigestBytes = 32;
// Beyond these a stored text is refused rather than allowed to cost gigabytes.
constexpr int kMaxLogN = 20;
constexpr int kMaxR = 32;
constexpr int kMaxP = 16;

bool Derive(std::string_view password, const std::vector<std::uint8_t>& salt, const PasswordHash::Cost& c,
            std::vector<std::uint8_t>& out) {
  // The shift is defined only for logN from 0 to 63, so callers must have checked the range
  // already.
  const std::uint64_t n = std::uint64_t{1} << c.logN;
  // scrypt needs 128 * N * r bytes (plus a little); let OpenSSL have that much.
  const std::uint64_t maxMem = 128 * n * static_cast<std::uint64_t>(c.r) + (16u << 20);
  return EVP_PBE_scrypt(password.data(), password.size(), salt.data(), salt.size(), n,
                        static_cast<std::uint64_t>(c.r), static_cast<std::uint64_t>(c.p), maxMem,
                        out.data(), out.size()) == 1;
}

bool ParseSmall(std::string_view text, int max, int& out) {
  // Two digits at most keep the sum far from overflow; "0" and an empty field are refused, while
  // "08" reads as 8.
  if (text.empty() || text.size() > 2) return false;
  out = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    out = out * 10 + (ch - '0');
  }
  return out >= 1 && out <= max;
}

}  // namespace

std::string PasswordHash::Make(std::string_view password, Cost cost) {
  auto salt = platform::crypto::RandomBytes(kSaltBytes);
  std::vector<std::uint8_t> digest(kDigestBytes);
  // The range test must stay ahead of Derive, which relies on it; the || skips the derivation when
  // the cost is out of range.
  if (cost.logN < 1 || cost.logN > kMaxLogN || cost.r < 1 || cost.r > kMaxR || cost.p < 1 || cost.p > kMaxP ||
      !Derive(password, salt, cost, digest))
    throw std::runtime_error("password hashing failed");
  return "scrypt$" + std::to_string(cost.logN) + "$" + std::to_string(cost.r) + "$" + std::to_string(cost.p) +
         "$" + platform::crypto::Base64Encode(salt) + "$" + platform::crypto::Base64Encode(digest);
}

bool PasswordHash::Verify(std::string_view password, std::string_view stored) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    auto cut = stored.find('$', start);
    parts.push_back(stored.substr(start, cut == std::string_view::npos ? cut : cut - start));
    // Stops at a seventh part, so a text full of '$' is not split to its end; the count check then
    // refuses it.
    if (cut == std::string_view::npos || parts.size() > 6) break;
    start = cut + 1;
  }
  if (parts.size() != 6 || parts[0] != "scrypt") return false;
  Cost cost;
  if (!ParseSmall(parts[1], kMaxLogN, cost.logN) || !ParseSmall(parts[2], kMaxR, cost.r) ||
      !ParseSmall(parts[3], kMaxP, cost.p))
    return false;
  auto salt = platform::crypto::Base64Decode(parts[4]);
  auto want = platform::crypto::Base64Decode(parts[5]);
  // The digest length is checked here because the comparison below reads exactly kDigestBytes from
  // both sides. The salt may have any length except zero.
  if (!salt || !want || salt->empty() || want->size() != kDigestBytes) return false;
  std::vector<std::uint8_t> got(kDigestBytes);
  std::vector<std::uint8_t> saltBytes(salt->begin(), salt->end());
  if (!Derive(password, saltBytes, cost, got)) return false;
  return CRYPTO_memcmp(got.data(), want->data(), kDigestBytes) == 0;
}

}  // namespace server
