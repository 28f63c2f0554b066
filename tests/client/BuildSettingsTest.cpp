/*
 * Checks how settings are read from a JSON file, JSON text or a key=value assignment, and how
 * refused input is reported. Every route returns false on failure, and the JSON routes are also
 * checked to leave a message and the earlier values in place. The tests work on settings objects
 * of their own, except where the game URL is built, since that reads the shared instance.
 */
#include "client/config/BuildSettings.h"

#include <gtest/gtest.h>

#include "client/config/Config.h"

using tesmaru::BuildSettings;

namespace {

// Gives each test its own object, so the values it sets do not reach the shared instance.
struct FreshSettings : BuildSettings {};

TEST(BuildSettingsTest, TheShippedFileSetsEveryKey) {
  FreshSettings settings;
  std::string error;
  ASSERT_TRUE(settings.LoadFile(std::string(TESMARU_SOURCE_DIR) + "/settings/tesmaru.json", error)) << error;
  EXPECT_EQ(settings.serverBaseUrl(), "");  // start the bundled server
  EXPECT_EQ(settings.wechatAppId().size(), 18u);
  EXPECT_EQ(settings.taptapClientId().size(), 18u);
  EXPECT_EQ(settings.taptapClientToken().size(), 40u);
  EXPECT_FALSE(settings.taptapServerUrl().empty());
  EXPECT_FALSE(settings.fallbackPangleAppId().empty());
  EXPECT_FALSE(settings.fallbackSplashAdId().empty());
}

TEST(BuildSettingsTest, BadInputIsRefusedAndChangesNothing) {
  FreshSettings settings;
  std::string error;
  ASSERT_TRUE(settings.Set("wechatAppId", "wx0000000000000001", error));
  // Three of these texts pair a valid wechatAppId with a bad entry. A loader that stored keys as
  // it went could leave wx2 behind, so the whole text has to be checked before anything is stored.
  const std::pair<const char*, std::string> files[] = {
      {"unknown key", R"({"wechatAppId":"wx2","serverUrl":"https://x/"})"},
      {"not a string", R"({"wechatAppId":"wx2","taptapClientId":18})"},
      {"not an object", R"(["wechatAppId"])"},
      {"bad url", R"({"wechatAppId":"wx2","serverBaseUrl":"ftp://host/"})"},
      {"not json", R"({"wechatAppId":)"},
  };
  for (const auto& [what, text] : files) {
    // Cleared each round so that a message left by the previous text cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(settings.LoadJsonText(text, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
    EXPECT_EQ(settings.wechatAppId(), "wx0000000000000001") << what;
  }
  // The three refusals differ: no equals sign, an empty key, and a well-formed assignment to an
  // unknown key.
  EXPECT_FALSE(settings.SetAssignment("noEquals", error));
  EXPECT_FALSE(settings.SetAssignment("=value", error));
  EXPECT_FALSE(settings.SetAssignment("bogus=1", error));
  EXPECT_FALSE(settings.LoadFile("/nonexistent/tesmaru.json", error));
}

TEST(BuildSettingsTest, OverridesReplaceValuesAndTheServerUrlEndsInASlash) {
  FreshSettings settings;
  std::string error;
  ASSERT_TRUE(settings.SetAssignment("serverBaseUrl=http://127.0.0.1:8080", error)) << error;
  // The slash is added only when missing, so that paths can be appended directly, as GameUrl does
  // with qelvorn_2/ below.
  EXPECT_EQ(settings.serverBaseUrl(), "http://127.0.0.1:8080/");
  ASSERT_TRUE(settings.SetAssignment("taptapServerUrl=https://a=b/", error)) << error;
  EXPECT_EQ(settings.taptapServerUrl(), "https://a=b/");  // only the first '=' separates

  auto& shared = BuildSettings::instance();
  ASSERT_TRUE(shared.Set(BuildSettings::kServerBaseUrl, "https://game.example.com/api/", error));
  EXPECT_EQ(tesmaru::Config::GameUrl(), "https://game.example.com/api/qelvorn_2/");
  // The shared instance outlives this test, so the example address has to be cleared for whatever
  // runs next.
  shared.Reset();
}

}  // namespace
