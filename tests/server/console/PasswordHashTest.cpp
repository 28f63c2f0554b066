// Operator passwords: salted, slow, and refused when the stored text is damaged.
#include <gtest/gtest.h>

#include "server/console/EconomyFigures.h"
#include "server/console/PasswordHash.h"
#include "server/console/WebForm.h"

namespace server {
namespace {

// Hashing the same password twice gives different text, while Verify receives just the password
// and that text, so cost and salt must both be carried inside it.
TEST(PasswordHashTest, VerifiesOnlyTheRightPasswordAndSaltsEachHash) {
  const PasswordHash::Cost cheap{10, 8, 1};
  const std::string a = PasswordHash::Make("s3cret password", cheap);
  EXPECT_EQ(a.rfind("scrypt$10$8$1$", 0), 0u);
  EXPECT_NE(a, PasswordHash::Make("s3cret password", cheap));
  EXPECT_TRUE(PasswordHash::Verify("s3cret password", a));
  EXPECT_FALSE(PasswordHash::Verify("s3cret passwore", a));
  EXPECT_FALSE(PasswordHash::Verify("", a));
  EXPECT_TRUE(PasswordHash::Verify("s3cret password", PasswordHash::Make("s3cret password")));
  // The cut at 14 is the length of "scrypt$10$8$1$", so that entry keeps everything after the
  // prefix and changes just the first cost number from 10 to 40.
  const std::string damaged[] = {"", "scrypt", a.substr(0, a.size() - 4), "bcrypt" + a.substr(6),
                                 "scrypt$40$8$1$" + a.substr(14), a + "$x", "scrypt$10$8$1$$"};
  for (const auto& text : damaged) EXPECT_FALSE(PasswordHash::Verify("s3cret password", text)) << text;
}

TEST(EconomyFiguresTest, CashAmountsInFen) {
  const struct {
    const char* text;
    std::int64_t fen;
  } cases[] = {{"0.3元", 30}, {"1元", 100}, {"20元", 2000}, {"5.25", 525}, {"0.05元", 5}, {"元", 0}, {"", 0}};
  // A single decimal digit counts as tenths, so "0.3元" gives 30 fen and not 3, and text without
  // digits gives 0.
  for (const auto& c : cases) EXPECT_EQ(EconomyFigures::CashFen(c.text), c.fen) << c.text;
  EXPECT_EQ(EconomyFigures::Yuan(30), "0.30");
  EXPECT_EQ(EconomyFigures::Yuan(123456), "1234.56");
}

TEST(WebFormTest, FormsAndCookies) {
  // "+" decodes to a space while "%2B" gives a real plus, and an escape that is not hex stays as
  // written.
  WebForm f = WebForm::Parse("id=1&id=2&q=a+b%2Bc&bad=%zz&empty=&=x");
  EXPECT_EQ(f.All("id"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(f.Get("q"), "a b+c");
  EXPECT_EQ(f.Get("bad"), "%zz");
  EXPECT_TRUE(f.Has("empty"));
  EXPECT_FALSE(f.Has("missing"));
  // Blanks around names and values are dropped, and "c=" still counts as present.
  WebForm c = WebForm::Cookies(" a=1; b = two ;junk; c=");
  EXPECT_EQ(c.Get("a"), "1");
  EXPECT_EQ(c.Get("b"), "two");
  EXPECT_TRUE(c.Has("c"));
  EXPECT_EQ(WebForm::Decode(WebForm::Encode("玩家 /?&=")), "玩家 /?&=");
}

}  // namespace
}  // namespace server
