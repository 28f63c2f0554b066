/*
 * Checks that the account identifiers and the chosen language reach the preference store, and that
 * the code reading them follows a change. The tests write through a manager and read the raw key
 * back, or change the key and ask the manager. The language manager is a shared instance that
 * outlives the test, so the second test clears its callback and resets the language before it
 * ends.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "client/account/UserInfoManager.h"
#include "client/config/LanguageManager.h"
#include "client/config/TiplangData.h"

using namespace tesmaru;

namespace {

struct FreshUserInfo : UserInfoManager {};

class PlayerPrefsTest : public ::testing::Test {
 protected:
  test::SceneFixture store;
};

TEST_F(PlayerPrefsTest, UuidAndWechatOpenIdLiveInTheStoreOnly) {
  FreshUserInfo user;
  EXPECT_EQ(user.uuid(), "");
  EXPECT_EQ(user.wechatOpenId(), "");
  user.setUuid("a1b2-c3");
  user.setWechatOpenId("oWx-123");
  EXPECT_EQ(store.prefs().GetString("Uuid"), "a1b2-c3");
  EXPECT_EQ(store.prefs().GetString("WechatOpenId"), "oWx-123");

  store.prefs().SetString("Uuid", "changed elsewhere");  // read afresh every time
  EXPECT_EQ(user.uuid(), "changed elsewhere");
  user.setUuid("");  // logout
  EXPECT_EQ(FreshUserInfo().uuid(), "");
  // Logout leaves the key in place with an empty value, so HasKey alone does not tell whether a
  // user is logged in.
  EXPECT_TRUE(store.prefs().HasKey("Uuid"));
}

TEST_F(PlayerPrefsTest, ChangingTheLanguageNotifiesAndStoresItOnce) {
  auto& languages = LanguageManager::instance();
  ASSERT_EQ(LanguageManager::currentLanguage(), LanguageTypeEnum::CN);
  int changes = 0;
  languages.OnLauguageChanged = [&] { ++changes; };

  languages.setCurrentLanguage(LanguageTypeEnum::CN);  // same value: nothing
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(store.prefs().HasKey("language"));

  TiplangData tip;
  tip.value = "第{0}关";
  tip.value_en = "Level {0}";
  EXPECT_EQ(tip.glValue(), "第{0}关");

  languages.setCurrentLanguage(LanguageTypeEnum::EN);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(store.prefs().GetInt("language"), 3);
  EXPECT_EQ(languages.AddLanguageSuffix("value"), "value_en");
  EXPECT_EQ(tip.glValue(), "Level {0}");

  languages.setCurrentLanguage(LanguageTypeEnum::JP);
  EXPECT_EQ(languages.AddLanguageSuffix("value"), "value_jp");
  EXPECT_EQ(tip.glValue(), "");  // the table has no Japanese column

  // The callback holds a reference to the local counter, so it must be gone before this test
  // returns.
  languages.OnLauguageChanged = nullptr;
  LanguageManager::InitDefaultLanguage();
  EXPECT_EQ(LanguageManager::currentLanguage(), LanguageTypeEnum::CN);
  EXPECT_EQ(languages.AddLanguageSuffix("value"), "value");
}

}  // namespace
