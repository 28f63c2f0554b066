/*
 * Checks how colon-separated texts and bit masks open and close numbered handles. The settings are
 * static and outlive a test, so both tests reset them before and after use.
 */
#include "client/config/SwitchSetting.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using tesmaru::SwitchSetting;

namespace {

TEST(SwitchSettingTest, LaterTextsOnlyTouchTheHandlesTheyName) {
  SwitchSetting::Reset();
  EXPECT_FALSE(SwitchSetting::IsSwitchOpen(SwitchSetting::kGuideHandle));  // never set
  SwitchSetting::InitFromStr("1:0:1");
  EXPECT_TRUE(SwitchSetting::IsSwitchOpen(0));
  EXPECT_FALSE(SwitchSetting::IsSwitchOpen(1));
  EXPECT_TRUE(SwitchSetting::IsSwitchOpen(2));

  SwitchSetting::Reset();
  SwitchSetting::InitFromStr("0:1");
  // This text has one part, so it sets handle 0 only; handle 1 keeps the 1 from the text before.
  SwitchSetting::InitFromStr("1");
  EXPECT_TRUE(SwitchSetting::IsSwitchOpen(0));
  EXPECT_TRUE(SwitchSetting::IsSwitchOpen(1));
  SwitchSetting::InitFromStr("");
  EXPECT_TRUE(SwitchSetting::IsSwitchOpen(1));

  engine::LogCapture log;
  SwitchSetting::InitFromStr("0:x:1");  // a part that is no number leaves its handle alone
  EXPECT_FALSE(SwitchSetting::IsSwitchOpen(0));
  EXPECT_TRUE(SwitchSetting::IsSwitchOpen(1));
  EXPECT_TRUE(SwitchSetting::IsSwitchOpen(2));
  EXPECT_EQ(log.lines().size(), 1u);
  SwitchSetting::Reset();
}

TEST(SwitchSettingTest, MaskBitsWrapAtThirtyTwo) {
  SwitchSetting::Reset();
  SwitchSetting::InitMask(0b10);
  // Handle 33 reads bit 33 - 32 = 1, which is set, and handle 32 reads bit 0, which is not.
  const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {2, false}, {33, true}, {32, false}};
  for (auto [handle, open] : cases) EXPECT_EQ(SwitchSetting::IsMaskOpen(handle), open) << handle;
  // Only the sign bit is set, so the mask is a negative int and bit 31 must still read as open.
  SwitchSetting::InitMask(static_cast<int>(0x80000000u));
  EXPECT_TRUE(SwitchSetting::IsMaskOpen(31));
  SwitchSetting::Reset();
}

}  // namespace
