#pragma once
// The scrambler of the config-table files: TEA on every whole 8-byte block, independently
// and in place, with the tail of fewer than 8 bytes left as stored. The key is the build's
// TESMARU_TEA_KEY, shared with the content tool that writes the tables. Also a one-byte
// XOR scrambler. Works in shared static buffers: one thread at a time (the main thread).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/Crypto.h"

namespace tesmaru {

class BlackTortoise {
 public:
  // Deciphers the whole blocks of `srcBytes` in the reused working buffer and returns the
  // first srcBytes.size() bytes as (UTF-8) text.
  static std::string ByteDecrypt(std::span<const std::uint8_t> srcBytes);
  // The inverse, for data tools: the bytes of `str` with every whole block enciphered and
  // the tail unchanged. Each char of the result holds one byte (0-255); it is not text.
  static std::string StrEncrypt(std::string_view str);

  // XOR every byte with `key`, in place; returns the same array.
  static std::vector<std::uint8_t>& XOREncrypt(std::vector<std::uint8_t>& bodys, std::uint8_t key);
  static std::vector<std::uint8_t>& XORDecrypt(std::vector<std::uint8_t>& bodys, std::uint8_t key);
  static void RefreshKey(std::uint8_t key);
  static std::uint8_t GetKey();

  // The block key, parsed once from the build's TESMARU_TEA_KEY.
  static const platform::crypto::TeaKey& TeaKey();
  // Capacity of the working buffer (it only grows).
  static std::size_t WorkingBufferSize();

 private:
  static std::vector<std::uint8_t> s_strDecryptByte;
  static std::uint8_t s_xor_key;
};

}  // namespace tesmaru
