/*
 * Checks that scrambling a table enciphers its whole 8-byte blocks and that deciphering the same
 * blocks brings the text back. The helper does the reading side on its own with TeaDecryptBlock,
 * so the scrambler is not tested merely against its own inverse. The tests go from fixed bytes
 * with a known result, through the tables of the content folder, to the scramble and unscramble
 * commands.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/crypto/Crypto.h"
#include "tools/cli/ContentTool.h"
#include "tools/common/FileIo.h"
#include "tools/tables/TableScrambler.h"

using tools::tables::TableScrambler;

namespace {

// The game's reading rule: decipher each whole 8-byte block in place, keep the tail.
std::string GameUnscramble(const platform::crypto::TeaKey& key, TableScrambler::Bytes bytes) {
  // With 17 bytes the loop handles offsets 0 and 8 and stops at 16, because 16 + 8 is past the
  // end; byte 16 stays as it is.
  for (std::size_t offset = 0; offset + 8 <= bytes.size(); offset += 8) {
    platform::crypto::TeaDecryptBlock(key, bytes.data() + offset);
  }
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(TableScrambler, EnciphersWholeBlocksAndKeepsTheTail) {
  const platform::crypto::TeaKey key{0x01234567, 0x12345678, 0x23456789, 0x3456789a};
  const TableScrambler scrambler(key);

  // Shorter than one block, so nothing is enciphered.
  const std::string seven = "\x01\x02\x03\x04\x05\x06\x07";
  EXPECT_EQ(scrambler.Scramble(seven), TableScrambler::Bytes(seven.begin(), seven.end()));

  // Two whole blocks and one byte of tail. The zero block is built by count because a string
  // literal read without a length would end at its first zero byte.
  const std::string seventeen = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8) + std::string(8, '\0') + "Z";
  const auto scrambled = scrambler.Scramble(seventeen);
  ASSERT_EQ(scrambled.size(), 17u);
  EXPECT_EQ(platform::crypto::ToHex(scrambled), "773dc179878a81c0" "34e943b0900f5dcb" "5a");
  EXPECT_EQ(GameUnscramble(key, scrambled), seventeen);
}

TEST(TableScrambler, CommittedTablesComeBackThroughTheBuildKey) {
  const auto scrambler = TableScrambler::WithBuildKey();
  ASSERT_TRUE(scrambler.has_value());
  const auto key = platform::crypto::ParseTeaKey(TESMARU_TEA_KEY).value();
  for (const char* name : {"tipLang", "gameArg", "errorCode", "phrase"}) {
    const auto text = tools::ReadFile(std::string(TESMARU_SOURCE_DIR) + "/content/Chinese/Config/" + name + ".json");
    ASSERT_TRUE(text.has_value()) << name;
    const auto scrambled = scrambler->Scramble(*text);
    // Without this check a scrambler that did nothing would still pass the round trip below.
    EXPECT_NE(std::string(scrambled.begin(), scrambled.end()), *text) << name;
    EXPECT_EQ(GameUnscramble(key, scrambled), *text) << name;
  }
}

TEST(ContentTool, ScrambleCommandRoundTripsAndRejectsABadKey) {
  const std::string dir = std::string(TESMARU_BINARY_DIR) + "/tests-tools-tmp/";
  ASSERT_TRUE(tools::WriteFile(dir + "plain.json", "{\"dataList\":[{\"id\":1}]}"));
  std::ostringstream out, err;
  tools::ContentTool tool(out, err);
  ASSERT_EQ(tool.Run({"scramble", dir + "plain.json", dir + "scrambled.bin"}), 0) << err.str();
  ASSERT_EQ(tool.Run({"unscramble", dir + "scrambled.bin", dir + "back.json"}), 0) << err.str();
  EXPECT_EQ(tools::ReadFile(dir + "back.json"), tools::ReadFile(dir + "plain.json"));
  EXPECT_NE(tools::ReadFile(dir + "scrambled.bin"), tools::ReadFile(dir + "plain.json"));
  // The key needs four words; two are a usage error and return 2.
  EXPECT_EQ(tool.Run({"scramble", dir + "plain.json", dir + "x.bin", "--key", "0x1,0x2"}), 2);
}
