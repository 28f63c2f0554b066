/*
 * Holds the crypto helpers to fixed answers for MD5, TEA, DES and Base64, and checks the size and
 * alphabet of random output. Fixed ciphertexts pin down byte order and padding, which a round trip
 * alone would not, since an encoder and decoder can share the same mistake. Malformed keys and
 * texts must give a result that tests false.
 */
#include "platform/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace platform::crypto;

namespace {

// Reads two digits per byte, so "41ea" gives 0x41 and 0xea. The input needs an even number of hex
// digits: a last single digit would become a byte of its own, and std::stoi throws when it finds
// no digit.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i < hex.size(); i += 2) out.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

}  // namespace

TEST(Md5, MatchesRfc1321Suite) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {std::string(80, ' '), ""},  // replaced below
      {"10000qelvorn_2", "5e0068efa60c5c753fdaf33b75326cbd"},
  };
  std::string eighty;
  for (int i = 0; i < 8; ++i) eighty += "1234567890";
  // Binds copies, because the table is const and the entry with an empty digest gets its text and
  // digest filled in here.
  for (auto [in, want] : cases) {
    if (want.empty()) {
      in = eighty;
      want = "57edf4a22be3c955ac49da2e2107b67a";
    }
    EXPECT_EQ(Md5Hex(in), want) << in;
  }
}

TEST(Tea, PublishedVectors) {
  struct Case { const char* key; const char* plain; const char* cipher; };
  const Case cases[] = {
      {"00000000000000000000000000000000", "0000000000000000", "41ea3a0a94baa940"},
      {"00000000000000000000000000000000", "0102030405060708", "6a2f9cf3fccf3c55"},
      {"0123456712345678234567893456789a", "0000000000000000", "34e943b0900f5dcb"},
      {"0123456712345678234567893456789a", "0102030405060708", "773dc179878a81c0"},
  };
  for (const auto& c : cases) {
    Bytes k = FromHex(c.key);
    TeaKey key{};
    // Key words are built with the first byte highest, so the bytes 01 23 45 67 become 0x01234567.
    // The other order would give different ciphertexts.
    for (int i = 0; i < 4; ++i)
      key[i] = (k[i * 4] << 24) | (k[i * 4 + 1] << 16) | (k[i * 4 + 2] << 8) | k[i * 4 + 3];
    Bytes block = FromHex(c.plain);
    // The block is changed in place, so the decryption below starts from the ciphertext just
    // checked and must restore the plain text.
    TeaEncryptBlock(key, block.data());
    EXPECT_EQ(ToHex(block), c.cipher);
    TeaDecryptBlock(key, block.data());
    EXPECT_EQ(ToHex(block), c.plain);
  }
}

TEST(Tea, ParseKey) {
  // Hex and decimal words may be mixed and spaces may follow the commas, but there must be exactly
  // four numbers.
  auto key = ParseTeaKey("0x01234567, 0x12345678,0x23456789,1");
  ASSERT_TRUE(key);
  EXPECT_EQ((*key)[0], 0x01234567u);
  EXPECT_EQ((*key)[3], 1u);
  EXPECT_FALSE(ParseTeaKey("1,2,3"));
  EXPECT_FALSE(ParseTeaKey("1,2,3,4,5"));
  EXPECT_FALSE(ParseTeaKey("1,2,x,4"));
}

TEST(Des, KnownAnswers) {
  // The text is 7 bytes long and padded to one 8-byte block, which gives 12 Base64 characters.
  EXPECT_EQ(DesEncryptToBase64("12345678", R"({"a":1})").value(), "voMb9bxrG2Y=");
  // In UTF-8 this is 35 bytes, padded to 40 or five blocks, so the answer covers chaining between
  // blocks as well as non-ASCII text.
  const std::string text = R"({"token":"abc","videoKey":"中文"})";
  const std::string b64 = "dJKNBNOlcb0ca0XiUPAJbMvPTPrCSfnu5K9ramYMozIf51NMm/DUbw==";
  EXPECT_EQ(DesEncryptToBase64("12345678", text).value(), b64);
  EXPECT_EQ(DesDecryptFromBase64("12345678", b64).value(), text);
}

TEST(Des, RejectsBadInput) {
  EXPECT_FALSE(DesEncryptToBase64("short", "x"));
  EXPECT_FALSE(DesDecryptFromBase64("12345678", "not base64!"));
  EXPECT_FALSE(DesDecryptFromBase64("12345678", "AAAA"));          // 3 bytes, not a block
  EXPECT_FALSE(DesDecryptFromBase64("87654321", "voMb9bxrG2Y="));  // wrong key: bad padding
}

TEST(Base64, RoundTripsAndRejectsMalformed) {
  // Lengths 0 to 6 cover each remainder modulo 3, and so endings with no, one and two padding
  // signs.
  for (std::string s : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
    auto enc = Base64Encode(s);
    auto dec = Base64Decode(enc);
    ASSERT_TRUE(dec) << s;
    EXPECT_EQ(std::string(dec->begin(), dec->end()), s);
  }
  EXPECT_EQ(Base64Encode(std::string("foobar")), "Zm9vYmFy");
  EXPECT_EQ(Base64Encode(std::string("fo")), "Zm8=");
  // In order: padding missing, padding inside a group, padding first, data after padding, a space,
  // and a character outside the alphabet.
  for (const char* bad : {"Zm8", "Zm=8", "=m8A", "Zm8=Zm8=", "Zm 8", "Zm8*"})
    EXPECT_FALSE(Base64Decode(bad)) << bad;
}

TEST(Random, BytesDifferAndStringsUseAlphabet) {
  EXPECT_EQ(RandomBytes(16).size(), 16u);
  EXPECT_NE(RandomHex(16), RandomHex(16));
  auto s = RandomString(200, "ab");
  EXPECT_EQ(s.size(), 200u);
  EXPECT_EQ(s.find_first_not_of("ab"), std::string::npos);
  // With both letters equally likely, 200 draws miss one of them with a chance of about 2 in
  // 2^200, so luck won't fail these checks.
  EXPECT_NE(s.find('a'), std::string::npos);
  EXPECT_NE(s.find('b'), std::string::npos);
}
