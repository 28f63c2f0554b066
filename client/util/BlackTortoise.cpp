/*
 * Deciphers and enciphers byte strings block by block with one key that is parsed on first use.
 * ByteDecrypt works in a static buffer that is kept between calls, while StrEncrypt works in its
 * own copy. The XOR pair is separate: it uses the key passed in, not the one stored by RefreshKey.
 */
#include "client/util/BlackTortoise.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

#ifndef TESMARU_TEA_KEY
#error "TESMARU_TEA_KEY must be defined by the build (cmake/Settings.cmake)"
#endif

namespace tesmaru {

std::vector<std::uint8_t> BlackTortoise::s_strDecryptByte;
std::uint8_t BlackTortoise::s_xor_key = 0;

const platform::crypto::TeaKey& BlackTortoise::TeaKey() {
  static const platform::crypto::TeaKey key = [] {
    auto parsed = platform::crypto::ParseTeaKey(TESMARU_TEA_KEY);
    if (!parsed) {
      // A build defect: no table could be read with a wrong key.
      engine::Log::Error("TESMARU_TEA_KEY is not four 32-bit words: " + std::string(TESMARU_TEA_KEY));
      std::abort();
    }
    return *parsed;
  }();
  return key;
}

std::string BlackTortoise::ByteDecrypt(std::span<const std::uint8_t> srcBytes) {
  const std::size_t length = srcBytes.size();
  // The buffer may be longer than this input and still hold bytes of an earlier one, so the loop
  // and the result are bounded by `length`, not by size().
  if (s_strDecryptByte.size() < length) s_strDecryptByte.resize(length);
  if (length > 0) std::memcpy(s_strDecryptByte.data(), srcBytes.data(), length);
  const auto& key = TeaKey();
  // For 20 bytes the blocks at 0 and 8 are deciphered; at 16 the test 24 <= 20 fails, so bytes 16
  // to 19 stay as copied.
  for (std::size_t offset = 0; offset + 8 <= length; offset += 8) {
    platform::crypto::TeaDecryptBlock(key, s_strDecryptByte.data() + offset);
  }
  return std::string(reinterpret_cast<const char*>(s_strDecryptByte.data()), length);
}

std::string BlackTortoise::StrEncrypt(std::string_view str) {
  std::string out(str);
  auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
  const auto& key = TeaKey();
  for (std::size_t offset = 0; offset + 8 <= out.size(); offset += 8) {
    platform::crypto::TeaEncryptBlock(key, bytes + offset);
  }
  return out;
}

std::vector<std::uint8_t>& BlackTortoise::XOREncrypt(std::vector<std::uint8_t>& bodys, std::uint8_t key) {
  for (auto& b : bodys) b ^= key;
  return bodys;
}

std::vector<std::uint8_t>& BlackTortoise::XORDecrypt(std::vector<std::uint8_t>& bodys, std::uint8_t key) {
  // XOR is its own inverse: 0x5A ^ 0x0F = 0x55, and 0x55 ^ 0x0F = 0x5A.
  return XOREncrypt(bodys, key);
}

void BlackTortoise::RefreshKey(std::uint8_t key) { s_xor_key = key; }
std::uint8_t BlackTortoise::GetKey() { return s_xor_key; }

std::size_t BlackTortoise::WorkingBufferSize() { return s_strDecryptByte.size(); }

}  // namespace tesmaru
