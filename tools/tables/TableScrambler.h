#pragma once
// Scrambles config tables the way the game unscrambles them: every whole 8-byte block
// enciphered with TEA on its own (no chaining), a tail of fewer than 8 bytes left as it is.
// The key is the build's TESMARU_TEA_KEY unless one is given.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/crypto/Crypto.h"

namespace tools::tables {

class TableScrambler {
 public:
  using Bytes = std::vector<std::uint8_t>;

  explicit TableScrambler(const platform::crypto::TeaKey& key) : m_key(key) {}
  // The scrambler with the build's key; none when TESMARU_TEA_KEY does not parse.
  static std::optional<TableScrambler> WithBuildKey();

  Bytes Scramble(std::string_view plain) const;
  Bytes Unscramble(std::string_view scrambled) const;

 private:
  platform::crypto::TeaKey m_key;
};

}  // namespace tools::tables
