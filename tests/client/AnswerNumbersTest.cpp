// Numbers from the server and the store are range-checked before use: a value that is not a
// 32-bit integer is refused like a missing member, logged, and the old value stays; deep or
// huge members never reach code that recurses or overflows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <string>

#include "client/account/UserInfoManager.h"
#include "client/rewards/AnswerFields.h"
#include "engine/core/Log.h"

using tesmaru::AnswerFields;
using tesmaru::UserInfoManager;

namespace {

struct FreshUserInfo : UserInfoManager {};

// Members as the server might send them, written as JSON text so that 1e300 stays a float.
struct Case {
  const char* json;
  bool fitsInt;
  long long value;
};
const Case kCases[] = {
    {"2147483647", true, INT_MAX},
    {"-2147483648", true, INT_MIN},
    {"\"1500\"", true, 1500},
    {"12.0", true, 12},
    {"2147483648", false, 0},   // 2^31
    {"-2147483649", false, 0},  // -2^31 - 1
    {"3000000000", false, 0},
    {"1e20", false, 0},
    {"1e300", false, 0},
    {"-1e300", false, 0},
    {"1.5", false, 0},
    {"\"abc\"", false, 0},
    {"\"12abc\"", false, 0},
    {"18446744073709551615", false, 0},
    {"[1]", false, 0},
};

}  // namespace

TEST(AnswerNumbers, IntsOutOfRangeOrNotWholeAreRefusedAndLogged) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.json);
    const nlohmann::json answer = nlohmann::json::parse(std::string(R"({"money":)") + c.json + "}");
    engine::LogCapture log;
    const std::optional<int> read = AnswerFields::Int(answer, "money");
    ASSERT_EQ(read.has_value(), c.fitsInt);
    if (c.fitsInt) EXPECT_EQ(*read, c.value);
    EXPECT_EQ(log.Contains("answer member \"money\""), !c.fitsInt);
  }
  // Absent and null members are simply absent.
  engine::LogCapture log;
  EXPECT_FALSE(AnswerFields::Int(nlohmann::json::parse(R"({"money":null})"), "money"));
  EXPECT_FALSE(AnswerFields::Int(nlohmann::json::object(), "money"));
  EXPECT_TRUE(log.lines().empty());
  // 64-bit reads take what fits in 64 bits and refuse the rest.
  EXPECT_EQ(AnswerFields::Int64(nlohmann::json::parse(R"({"n":3000000000})"), "n"), 3000000000LL);
  EXPECT_FALSE(AnswerFields::Int64(nlohmann::json::parse(R"({"n":1e300})"), "n"));
  EXPECT_FALSE(AnswerFields::Int64(nlohmann::json::parse(R"({"n":9223372036854775808})"), "n"));
}

TEST(AnswerNumbers, ALoginAnswerWithABadBalanceKeepsTheOldOne) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.json);
    FreshUserInfo user;
    user.money = 70;
    user.turntableNum = 4;
    engine::LogCapture log;
    user.ApplyLoginResult(nlohmann::json::parse(std::string(R"({"money":)") + c.json + R"(,"luckTime":)" + c.json + "}"));
    EXPECT_EQ(user.money, c.fitsInt ? c.value : 70);
    EXPECT_EQ(user.turntableNum, c.fitsInt ? c.value : 4);
  }
}

TEST(AnswerNumbers, WithdrawalOptionsNestedTooDeeplyAreRefused) {
  FreshUserInfo user;
  engine::LogCapture log;
  // 150,000 levels inside the text member: refused before anything copies or dumps it.
  user.FillRedPacketSysList(std::string(150000, '[') + std::string(150000, ']'));
  EXPECT_TRUE(user.redPacketSysList().empty());
  EXPECT_TRUE(log.Contains("cashConfigList: JSON nested deeper than 64 levels; refused"));
  EXPECT_TRUE(AnswerFields::Embedded({{"rows", std::string(100000, '{')}}, "rows").is_null());
}
