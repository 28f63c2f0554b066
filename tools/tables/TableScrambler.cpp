/*
 * Runs the TEA block cipher over a copy of the input, in either direction, through one shared
 * block loop. Output and input have equal length, and Unscramble undoes Scramble only under the
 * same key.
 */
#include "tools/tables/TableScrambler.h"

namespace tools::tables {
namespace {

template <typename Cipher>
TableScrambler::Bytes EachWholeBlock(std::string_view input, Cipher cipher) {
  TableScrambler::Bytes bytes(input.begin(), input.end());
  // Adding to `offset` avoids the unsigned underflow that size() - 8 would give on short input. Of
  // 20 bytes, the last 4 stay unchanged.
  for (std::size_t offset = 0; offset + 8 <= bytes.size(); offset += 8) cipher(bytes.data() + offset);
  return bytes;
}

}  // namespace

std::optional<TableScrambler> TableScrambler::WithBuildKey() {
  const auto key = platform::crypto::ParseTeaKey(TESMARU_TEA_KEY);
  if (!key) return std::nullopt;
  return TableScrambler(*key);
}

TableScrambler::Bytes TableScrambler::Scramble(std::string_view plain) const {
  return EachWholeBlock(plain, [this](std::uint8_t* block) { platform::crypto::TeaEncryptBlock(m_key, block); });
}

TableScrambler::Bytes TableScrambler::Unscramble(std::string_view scrambled) const {
  return EachWholeBlock(scrambled, [this](std::uint8_t* block) { platform::crypto::TeaDecryptBlock(m_key, block); });
}

}  // namespace tools::tables
