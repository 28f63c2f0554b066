#include "client/net/DesProtect.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

using tesmaru::DesProtect;

namespace {

struct Vector {
  const char* key;
  const char* plain;
  const char* sealed;
};

// Produced by `openssl enc -des-ecb -provider legacy -provider default -base64 -A`.
constexpr Vector kVectors[] = {
    {"12345678", "{\"a\":1}", "voMb9bxrG2Y="},
    {"12345678", "{\"token\":\"abc\",\"videoKey\":\"中文\"}",
     "dJKNBNOlcb0ca0XiUPAJbMvPTPrCSfnu5K9ramYMozIf51NMm/DUbw=="},
};

TEST(DesProtectTest, KnownAnswersBothWays) {
  for (const auto& v : kVectors) {
    EXPECT_EQ(DesProtect::ToDESEncrypt(v.plain, v.key), v.sealed) << v.plain;
    const auto plain = DesProtect::ToDESDecrypt(v.sealed, v.key);
    ASSERT_TRUE(plain.has_value()) << v.sealed;
    EXPECT_EQ(*plain, v.plain);
  }
}

TEST(DesProtectTest, AKeyThatIsNotEightBytesLeavesTheTextInPlain) {
  for (const char* key : {"", "1234567", "123456789", "中文中文"}) {  // the last: 4 characters, 12 bytes
    EXPECT_EQ(DesProtect::ToDESEncrypt("{\"a\":1}", key), "{\"a\":1}") << key;
    EXPECT_FALSE(DesProtect::ToDESDecrypt("voMb9bxrG2Y=", key).has_value()) << key;
  }
}

TEST(DesProtectTest, TextsThatDoNotDecipherGiveNothing) {
  const char* bad[] = {
      "not base64!",        // not Base64
      "voMb9bxrG2Y",        // Base64 without its padding
      "YWJj",               // three bytes: not whole blocks
      "",                   // nothing at all
  };
  for (const char* text : bad) EXPECT_FALSE(DesProtect::ToDESDecrypt(text, "12345678").has_value()) << text;
  // Whole blocks under another key: the padding does not check out.
  EXPECT_FALSE(DesProtect::ToDESDecrypt("voMb9bxrG2Y=", "87654321").has_value());
}

TEST(DesProtectTest, AgreesWithTheOpensslCommandOnALongerText) {
  // The text and the key are fixed here; nothing from outside reaches the shell.
  const std::string plain = "{\"token\":\"t0k3n\",\"videoKey2\":\"rv_tesmaru_01\",\"clientTime\":\"1700000000\"}";
  FILE* pipe = ::popen(("printf '%s' '" + plain +
                        "' | openssl enc -des-ecb -K 6162636465666768 -provider legacy -provider default -base64 -A "
                        "2>/dev/null")
                           .c_str(),
                       "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 512> buf{};
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  const int status = ::pclose(pipe);
  if (status != 0 || out.empty()) GTEST_SKIP() << "the openssl command is not available";
  EXPECT_EQ(DesProtect::ToDESEncrypt(plain, "abcdefgh"), out);
  EXPECT_EQ(DesProtect::ToDESDecrypt(out, "abcdefgh").value_or(""), plain);
}

}  // namespace
