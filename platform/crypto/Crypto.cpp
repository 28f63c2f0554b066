/*
 * Wraps OpenSSL for MD5 and single DES, and works out Base64, hex, TEA and key parsing in plain
 * C++. The text form of DES passes through two layers: encryption pads and enciphers the bytes and
 * then encodes them as Base64, and decryption undoes the two in reverse order. Input that cannot
 * be processed gives nullopt, while a failing MD5 or random source aborts the process, so callers
 * of those have no error to check. The DES cipher handle is fetched once and kept for later calls.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <sys/random.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace platform::crypto {
namespace {

// Lets unique_ptr free the context on each early return in DesRun.
struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Single DES is only in OpenSSL 3's legacy provider; the default provider is loaded
// beside it so that everything else keeps working.
const EVP_CIPHER* DesEcb() {
  // The initializer runs once even when several threads arrive together. Its result is kept for
  // good, including a null after a failed fetch, so later calls do not try again.
  static const EVP_CIPHER* cipher = [] {
    OSSL_PROVIDER_load(nullptr, "legacy");
    // Loading any provider explicitly stops OpenSSL from loading the default one by itself, so
    // without this line MD5 could no longer be found.
    OSSL_PROVIDER_load(nullptr, "default");
    return EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
  }();
  return cipher;
}

// Serves both directions. When decrypting, the final step also checks and strips the padding, so
// damaged padding comes back as nullopt.
std::optional<Bytes> DesRun(std::string_view key, std::span<const std::uint8_t> in, bool encrypt) {
  if (key.size() != 8) return std::nullopt;
  const EVP_CIPHER* cipher = DesEcb();
  if (!cipher) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  // ECB has no initialization vector, hence the null after the key.
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
    return std::nullopt;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  // Padding adds 1 to 8 bytes: 7 bytes of input become 8, and 8 become 16. The extra 16 bytes
  // leave room for that whole added block.
  Bytes out(in.size() + 16);
  int len1 = 0, len2 = 0;
  // When decrypting, the last block is held back here until the final call, because only then is
  // it known to carry the padding. The two lengths must therefore be added up.
  if (EVP_CipherUpdate(ctx.get(), out.data(), &len1, in.data(), static_cast<int>(in.size())) != 1)
    return std::nullopt;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + len1, &len2) != 1) return std::nullopt;
  out.resize(static_cast<std::size_t>(len1 + len2));
  return out;
}

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for anything outside the alphabet. That includes '=', which Base64Decode must handle
// before it asks.
int B64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Builds the word by shifts, so the result does not depend on the host's byte order or on the
// pointer's alignment.
std::uint32_t ReadBe(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         std::uint32_t(p[3]);
}
void WriteBe(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v >> 24);
  p[1] = std::uint8_t(v >> 16);
  p[2] = std::uint8_t(v >> 8);
  p[3] = std::uint8_t(v);
}

// Added to the running sum once per cycle. The sums are meant to wrap modulo 2^32, so the
// arithmetic must stay unsigned and 32 bits wide.
constexpr std::uint32_t kDelta = 0x9E3779B9u;

}  // namespace

std::string ToHex(std::span<const std::uint8_t> data) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (auto b : data) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

std::string Md5Hex(std::string_view data) {
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &len) != 1) {
    std::abort();  // MD5 is in OpenSSL's default provider; failing here means a broken install
  }
  return ToHex(std::span<const std::uint8_t>(digest, len));
}

std::string Base64Encode(std::span<const std::uint8_t> data) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap to a huge number for inputs shorter than
  // two bytes.
  for (; i + 2 < data.size(); i += 3) {
    // Three bytes become four 6-bit indexes: "Man" is 0x4D616E, which splits into 19, 22, 5 and 46
    // and gives "TWFu".
    std::uint32_t v = (std::uint32_t(data[i]) << 16) | (std::uint32_t(data[i + 1]) << 8) | data[i + 2];
    out.push_back(kB64[(v >> 18) & 63]);
    out.push_back(kB64[(v >> 12) & 63]);
    out.push_back(kB64[(v >> 6) & 63]);
    out.push_back(kB64[v & 63]);
  }
  // One byte left over fills two characters, the second with four zero bits at its end: "M" gives
  // "TQ==".
  if (i + 1 == data.size()) {
    std::uint32_t v = std::uint32_t(data[i]) << 16;
    out.push_back(kB64[(v >> 18) & 63]);
    out.push_back(kB64[(v >> 12) & 63]);
    out += "==";
  } else if (i + 2 == data.size()) {
    std::uint32_t v = (std::uint32_t(data[i]) << 16) | (std::uint32_t(data[i + 1]) << 8);
    out.push_back(kB64[(v >> 18) & 63]);
    out.push_back(kB64[(v >> 12) & 63]);
    out.push_back(kB64[(v >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

std::string Base64Encode(std::string_view data) {
  return Base64Encode(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

// An empty text is valid and gives empty Bytes, not nullopt.
std::optional<Bytes> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int j = 0; j < 4; ++j) {
      char c = text[i + j];
      if (c == '=') {
        // Padding only in the last quantum, only in its last two places, and only trailing.
        if (i + 4 != text.size() || j < 2) return std::nullopt;
        v[j] = 0;
        ++pad;
      } else {
        // A character after '=' within the group, as in "AB=C", is an error.
        if (pad) return std::nullopt;
        v[j] = B64Value(c);
        if (v[j] < 0) return std::nullopt;
      }
    }
    std::uint32_t n = (std::uint32_t(v[0]) << 18) | (std::uint32_t(v[1]) << 12) |
                      (std::uint32_t(v[2]) << 6) | std::uint32_t(v[3]);
    out.push_back(std::uint8_t(n >> 16));
    // Each '=' takes one byte off the group: "TQ==" gives n = 0x4D0000 with pad 2, so only 0x4D is
    // kept.
    if (pad < 2) out.push_back(std::uint8_t(n >> 8));
    if (pad < 1) out.push_back(std::uint8_t(n));
  }
  return out;
}

std::optional<Bytes> DesEcbEncrypt(std::string_view key, std::span<const std::uint8_t> plain) {
  return DesRun(key, plain, true);
}

std::optional<Bytes> DesEcbDecrypt(std::string_view key, std::span<const std::uint8_t> cipher) {
  // Padded encryption yields whole blocks and at least one of them, so any other length is refused
  // before the cipher runs.
  if (cipher.empty() || cipher.size() % 8 != 0) return std::nullopt;
  return DesRun(key, cipher, false);
}

std::optional<std::string> DesEncryptToBase64(std::string_view key, std::string_view plain) {
  auto enc = DesEcbEncrypt(key, std::span<const std::uint8_t>(
                                    reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()));
  if (!enc) return std::nullopt;
  return Base64Encode(*enc);
}

// Bad Base64, a wrong key length, a ragged length and bad padding all end in the same nullopt, so
// a caller cannot tell them apart.
std::optional<std::string> DesDecryptFromBase64(std::string_view key, std::string_view base64) {
  auto raw = Base64Decode(base64);
  if (!raw) return std::nullopt;
  auto dec = DesEcbDecrypt(key, *raw);
  if (!dec) return std::nullopt;
  return std::string(dec->begin(), dec->end());
}

// Works in place. The second half of each cycle uses the y just changed by the first, so the two
// lines cannot be swapped.
void TeaEncryptBlock(const TeaKey& k, std::uint8_t block[8]) {
  std::uint32_t y = ReadBe(block), z = ReadBe(block + 4), sum = 0;
  for (int i = 0; i < 32; ++i) {
    sum += kDelta;
    y += ((z << 4) + k[0]) ^ (z + sum) ^ ((z >> 5) + k[1]);
    z += ((y << 4) + k[2]) ^ (y + sum) ^ ((y >> 5) + k[3]);
  }
  WriteBe(block, y);
  WriteBe(block + 4, z);
}

void TeaDecryptBlock(const TeaKey& k, std::uint8_t block[8]) {
  // The sum starts where encryption left it: 32 * 0x9E3779B9 modulo 2^32 is 0xC6EF3720.
  std::uint32_t y = ReadBe(block), z = ReadBe(block + 4), sum = 0xC6EF3720u;
  for (int i = 0; i < 32; ++i) {
    // Undoes the cycle backwards: z first, then y, and the sum last, since both lines need the
    // value that encryption used in that cycle.
    z -= ((y << 4) + k[2]) ^ (y + sum) ^ ((y >> 5) + k[3]);
    y -= ((z << 4) + k[0]) ^ (z + sum) ^ ((z >> 5) + k[1]);
    sum -= kDelta;
  }
  WriteBe(block, y);
  WriteBe(block + 4, z);
}

std::optional<TeaKey> ParseTeaKey(std::string_view text) {
  TeaKey key{};
  std::size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    std::size_t end = text.find(',', pos);
    // A comma must follow each of the first three words and none may follow the fourth: "1,2,3"
    // fails at i = 2 and "1,2,3,4,5" at i = 3.
    if ((i < 3) != (end != std::string_view::npos)) return std::nullopt;
    std::string_view part = text.substr(pos, end == std::string_view::npos ? text.size() - pos : end - pos);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    int base = 10;
    // from_chars does not accept a "0x" prefix, so it is cut off here. A bare "0x" stays decimal
    // and fails at the 'x'.
    if (part.size() > 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
      part.remove_prefix(2);
      base = 16;
    }
    if (part.empty()) return std::nullopt;
    std::uint32_t v = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v, base);
    // Checks two things: ec catches values over 32 bits such as 4294967296, and ptr catches
    // trailing text such as "12z".
    if (ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
    key[static_cast<std::size_t>(i)] = v;
    pos = end == std::string_view::npos ? text.size() : end + 1;
  }
  return key;
}

Bytes RandomBytes(std::size_t count) {
  Bytes out(count);
  std::size_t got = 0;
  while (got < count) {
    // The kernel may deliver fewer bytes than asked for, so the loop goes on from where the last
    // call stopped.
    ssize_t n = getrandom(out.data() + got, count - got, 0);
    if (n < 0) {
      // A signal that interrupts the call is no failure, so it is simply tried again.
      if (errno == EINTR) continue;
      std::abort();
    }
    got += static_cast<std::size_t>(n);
  }
  return out;
}

std::string RandomHex(std::size_t count) { return ToHex(RandomBytes(count)); }

// The alphabet must hold 1 to 256 characters, as one random byte picks each character.
std::string RandomString(std::size_t length, std::string_view alphabet) {
  std::string out;
  out.reserve(length);
  // Rejection sampling keeps every character equally likely.
  const unsigned limit = 256 - (256 % alphabet.size());
  while (out.size() < length) {
    // Draws twice the length because some bytes are rejected. If too few survive, the outer loop
    // draws again.
    for (auto b : RandomBytes(length * 2)) {
      // With 62 characters the limit is 248, so bytes 248 to 255 are dropped. Keeping them would
      // give the first eight characters five byte values each and the others four.
      if (b >= limit) continue;
      out.push_back(alphabet[b % alphabet.size()]);
      if (out.size() == length) break;
    }
  }
  return out;
}

}  // namespace platform::crypto
