/*
 * Checks an 8-byte block cipher, an in-place XOR scrambler and an MD5 helper. The expected cipher
 * text comes from the platform's TEA routine, so a mistake made alike in BlackTortoise's two
 * directions would still show. BlackTortoise is used through static calls and keeps one working
 * buffer between them, which is why one test runs a long input before shorter ones.
 */
#include "client/util/BlackTortoise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/util/Utility.h"
#include "platform/crypto/Crypto.h"

using tesmaru::BlackTortoise;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Scrambles independently of BlackTortoise, with the build key parsed afresh.
std::vector<std::uint8_t> Scramble(std::string_view plain) {
  auto key = platform::crypto::ParseTeaKey(TESMARU_TEA_KEY);
  // An ASSERT cannot be used here, because it returns without a value and this function returns a
  // vector.
  EXPECT_TRUE(key.has_value());
  auto bytes = Bytes(plain);
  // Runs only while eight whole bytes remain. With 17 bytes it enciphers at offsets 0 and 8 and
  // leaves byte 16 as it was.
  for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) platform::crypto::TeaEncryptBlock(*key, bytes.data() + i);
  return bytes;
}

TEST(BlackTortoiseTest, DecryptsWholeBlocksAndKeepsTheTail) {
  struct Case {
    std::string plain;
    std::size_t scrambledPrefix;  // bytes that must differ from the plain text once scrambled
  };
  const Case cases[] = {
      {"1234567", 0},             // shorter than a block: stored as is
      {"ABCDEFGH", 8},            // one block
      {"成语接龙abcde", 16},       // 17 UTF-8 bytes: two blocks and a byte left as stored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    const auto scrambled = Scramble(c.plain);
    const auto plain = Bytes(c.plain);
    ASSERT_EQ(scrambled.size(), plain.size());
    // Compares only what follows the enciphered blocks: all 7 bytes of the first case, nothing of
    // the second and the last byte of the third.
    EXPECT_EQ(std::vector<std::uint8_t>(scrambled.begin() + c.scrambledPrefix, scrambled.end()),
              std::vector<std::uint8_t>(plain.begin() + c.scrambledPrefix, plain.end()));
    // An input shorter than a block comes out unchanged, so expecting a difference would fail for
    // it.
    if (c.scrambledPrefix > 0) {
      EXPECT_NE(scrambled, plain);
    }

    EXPECT_EQ(BlackTortoise::ByteDecrypt(scrambled), c.plain);
    const std::string enciphered = BlackTortoise::StrEncrypt(c.plain);
    EXPECT_EQ(std::vector<std::uint8_t>(enciphered.begin(), enciphered.end()), scrambled);
    EXPECT_EQ(BlackTortoise::ByteDecrypt(Bytes(enciphered)), c.plain);
  }
}

// Forty bytes fill the buffer with five blocks of x. The 9-byte input then uses one block and one
// plain byte, and none of the old x bytes may follow it in the result.
TEST(BlackTortoiseTest, AShorterInputAfterALongerOneReturnsOnlyItsOwnLength) {
  const std::string longer(40, 'x');
  EXPECT_EQ(BlackTortoise::ByteDecrypt(Scramble(longer)), longer);
  const std::size_t grown = BlackTortoise::WorkingBufferSize();
  EXPECT_GE(grown, longer.size());
  EXPECT_EQ(BlackTortoise::ByteDecrypt(Scramble("short1234")), "short1234");
  EXPECT_EQ(BlackTortoise::ByteDecrypt({}), "");
  EXPECT_EQ(BlackTortoise::WorkingBufferSize(), grown);  // reused, never shrunk
}

TEST(BlackTortoiseTest, XorScramblerIsItsOwnInverse) {
  std::vector<std::uint8_t> data{0x00, 0x5a, 0xff};
  auto& same = BlackTortoise::XOREncrypt(data, 0x5a);
  // The scrambler returns the vector it was given, changed in place, so a caller who still needs
  // the original must copy it first.
  EXPECT_EQ(&same, &data);
  // Worked by hand: 0x00 gives the key itself, 0x5a cancels to 0x00 and 0xff becomes 0xa5.
  // Applying the same key again restores all three.
  EXPECT_EQ(data, (std::vector<std::uint8_t>{0x5a, 0x00, 0xa5}));
  BlackTortoise::XORDecrypt(data, 0x5a);
  EXPECT_EQ(data, (std::vector<std::uint8_t>{0x00, 0x5a, 0xff}));
  BlackTortoise::RefreshKey(0x33);
  EXPECT_EQ(BlackTortoise::GetKey(), 0x33);
}

TEST(UtilityTest, GenerateMD5GivesTheGameKeyDigest) {
  EXPECT_EQ(tesmaru::Utility::GenerateMD5("10000qelvorn_2"), "5e0068efa60c5c753fdaf33b75326cbd");
  const std::string cjk = tesmaru::Utility::GenerateMD5("成语");
  // The escapes spell the same two characters as UTF-8 bytes, so the digest is taken over UTF-8.
  EXPECT_EQ(cjk, platform::crypto::Md5Hex("\xe6\x88\x90\xe8\xaf\xad"));
  EXPECT_EQ(cjk.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(cjk.size(), 32u);
}

}  // namespace
