// The maker's native SDK and the ad application object, called by name through the Java
// bridge as the game calls them, with their reports delivered to a component's methods.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/Text.h"
#include "platform/java/JavaClass.h"
#include "platform/java/NativeMessageDispatcher.h"
#include "sdk/ads/AdSdk.h"
#include "sdk/common/SdkRuntime.h"
#include "sdk/native/NativeSdkStandin.h"
#include "tests/sdk/SdkTestFixture.h"

namespace sdk::testing {
namespace {

using ::testing::ElementsAre;

// What the game's callback component receives, by method.
class ReportSink : public engine::Behaviour {
 public:
  // One list for each report method, holding the text exactly as it was delivered, so tests can
  // check both the format and the number of reports.
  std::vector<std::string> login, logout, sent;
  void OnSdkLoginCallBack(const std::string& parm) { login.push_back(parm); }
  void OnLogoutSdkCallBack(const std::string& parm) { logout.push_back(parm); }
  void OnSdkSendMsgCallBack(const std::string& parm) { sent.push_back(parm); }
};

class NativeSdkTest : public SdkFixture {
 protected:
  // Each report name is bound to a ReportSink method, and the component is then put on an object
  // named SdkCallback. Without these bindings the sink's lists would have no route from the Java
  // side's reports.
  void SetUp() override {
    SdkFixture::SetUp();
    auto& reports = platform::NativeMessageDispatcher::Instance();
    reports.Register<ReportSink, &ReportSink::OnSdkLoginCallBack>("OnSdkLoginCallBack");
    reports.Register<ReportSink, &ReportSink::OnLogoutSdkCallBack>("OnLogoutSdkCallBack");
    reports.Register<ReportSink, &ReportSink::OnSdkSendMsgCallBack>("OnSdkSendMsgCallBack");
    sink = engine::GameObject::Create("SdkCallback")->AddComponent<ReportSink>();
  }
  static platform::JavaObject Manager() {
    return platform::JavaClass(NativeSdkStandin::kSdkManagerClass).CallStatic<platform::JavaObject>("instance");
  }
  // Points to the component that AddComponent returned; the fixture does not delete it.
  ReportSink* sink = nullptr;
};

// The id is 16 lowercase hexadecimal digits kept in a file in the data folder. The mask 0777 drops
// the file type from the mode, leaving 0600: only the owner may read or write it.
TEST_F(NativeSdkTest, GameIdIsAStableRandomIdPerDataFolder) {
  const std::string id = Manager().Call<std::string>("getGameID");
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(Manager().Call<std::string>("getGameID"), id);

  struct stat st {};
  ASSERT_EQ(::stat((dataDir + "/" + NativeSdkStandin::kDeviceIdFile).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A second instance on the same folder reads the same id; another folder gets its own.
  NativeSdkStandin::Get().Reset();
  EXPECT_EQ(Manager().Call<std::string>("getGameID"), id);
  const std::string other = dataDir + "/other";
  SdkRuntime::Get().SetDataDir(other);
  NativeSdkStandin::Get().Reset();
  EXPECT_NE(Manager().Call<std::string>("getGameID"), id);
  SdkRuntime::Get().SetDataDir(dataDir);
}

// The capture starts before the calls so that it sees their log lines. The method name must be
// logged, but neither the app id nor the shared link may be.
TEST_F(NativeSdkTest, WeChatDataAndMessagesAreRecordedAndAnsweredWithoutLoggingTheId) {
  engine::LogCapture log;
  platform::JavaObject manager = Manager();
  manager.Call("registerWxData", "wx7e3c9a5f1b8d2e64");
  manager.Call("sendMsg", 103, "https://share.tesmaru.invalid/u/42");
  // This type is recorded like the other, which makes two sent messages, but it gets no answer:
  // the sink ends up with one report.
  manager.Call("sendMsg", 2, "");
  EXPECT_EQ(NativeSdkStandin::Get().wxAppId(), "wx7e3c9a5f1b8d2e64");
  ASSERT_EQ(NativeSdkStandin::Get().sentMessages().size(), 2u);
  EXPECT_EQ(NativeSdkStandin::Get().sentMessages()[0].type, 103);
  EXPECT_EQ(NativeSdkStandin::Get().sentMessages()[0].argv, "https://share.tesmaru.invalid/u/42");
  EXPECT_TRUE(log.Contains("registerWxData"));
  EXPECT_FALSE(log.Contains("wx7e3c9a5f1b8d2e64"));
  EXPECT_FALSE(log.Contains("share.tesmaru.invalid"));

  // The share sheet is up; the game hears nothing until the player is back from it.
  Frame();
  ASSERT_NE(Find("WeChatOverlay/ShareSheet/Panel/SendBtn"), nullptr);
  EXPECT_TRUE(sink->sent.empty());
  EXPECT_TRUE(engine::PointerScript::ClickPath("WeChatOverlay/ShareSheet/Panel/SendBtn"));
  Frame();
  ASSERT_NE(Find("WeChatOverlay/ShareSheet/Sent/BackBtn"), nullptr) << "the sheet says the message was sent";
  EXPECT_TRUE(sink->sent.empty());
  EXPECT_TRUE(engine::PointerScript::ClickPath("WeChatOverlay/ShareSheet/Sent/BackBtn"));
  // The report and the removal of the sheet are checked two frames after the click on the back
  // button.
  Frame();
  Frame();
  EXPECT_EQ(Find("WeChatOverlay/ShareSheet"), nullptr);
  ASSERT_EQ(sink->sent.size(), 1u) << "only WeChat messages are answered";
  auto info = nlohmann::json::parse(sink->sent[0]);
  EXPECT_EQ(info["id"], 103);
  EXPECT_EQ(info["ret"], "0");
  EXPECT_EQ(info["adId"], "");
}

// The message is split at its bars into lines and the space after the first bar is trimmed. Once
// sent, the page is still up after 1 s and has gone back by itself after 2 s, giving the same "0"
// as the back button.
TEST_F(NativeSdkTest, TheShareSheetGoesBackByItselfOnceSentAndACancelledShareAnswersOne) {
  platform::JavaObject manager = Manager();
  manager.Call("sendMsg", 103, "Tesmaru| 玩游戏,赢红包！|https://tesmaru.example/share?u=7");
  Frame();
  const engine::Text* message = Find("WeChatOverlay/ShareSheet/Panel/Card/Message")->GetComponent<engine::Text>();
  EXPECT_EQ(message->text, "Tesmaru\n玩游戏,赢红包！\nhttps://tesmaru.example/share?u=7");
  EXPECT_TRUE(engine::PointerScript::ClickPath("WeChatOverlay/ShareSheet/Panel/SendBtn"));
  Run(1.0);
  EXPECT_TRUE(sink->sent.empty()) << "the sent page is still up";
  Run(1.0);
  EXPECT_EQ(Find("WeChatOverlay/ShareSheet"), nullptr);
  ASSERT_EQ(sink->sent.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(sink->sent[0])["ret"], "0");

  manager.Call("sendMsg", 101, "一句话");
  Frame();
  EXPECT_TRUE(engine::PointerScript::ClickPath("WeChatOverlay/ShareSheet/Panel/CancelBtn"));
  Frame();
  Frame();
  EXPECT_EQ(Find("WeChatOverlay/ShareSheet"), nullptr);
  ASSERT_EQ(sink->sent.size(), 2u);
  // Cancelling answers "1" under the message's own type, 101. Comparing parsed JSON keeps the
  // order of the keys from mattering.
  EXPECT_EQ(nlohmann::json::parse(sink->sent[1]), nlohmann::json::parse(R"({"id":101,"ret":"1","adId":""})"));
}

// A login report is the status, a bar and the game id. With the status set to "1" the part after
// the bar is empty, giving "1|", and the logout report is a bare "0".
TEST_F(NativeSdkTest, LoginAndLogoutReportInTheTextFormatTheGameSplits) {
  platform::JavaObject manager = Manager();
  EXPECT_FALSE(manager.Call<bool>("Sdk_IsLogined"));
  manager.Call("login");
  Frame();
  const std::string id = manager.Call<std::string>("getGameID");
  EXPECT_THAT(sink->login, ElementsAre("0|" + id));
  EXPECT_TRUE(manager.Call<bool>("Sdk_IsLogined"));

  NativeSdkStandin::Get().SetLoginStatus("1");
  manager.Call("login");
  manager.Call("logout");
  // The login and logout were both called before this frame, which delivers the two reports
  // together.
  Frame();
  EXPECT_THAT(sink->login, ElementsAre("0|" + id, "1|"));
  EXPECT_THAT(sink->logout, ElementsAre("0"));
  EXPECT_FALSE(manager.Call<bool>("Sdk_IsLogined"));
}

TEST_F(NativeSdkTest, EveryManagerMethodAnswersWithItsJavaType) {
  platform::JavaObject manager = Manager();
  EXPECT_EQ(manager.Call<int32_t>("getLogicID"), 1);
  EXPECT_EQ(manager.Call<int32_t>("getChannelID"), 1);
  EXPECT_EQ(manager.Call<std::string>("getGameCode"), "tesmaru");
  // False is this method's proper answer, so the value alone could not be told from a failed call;
  // the empty error shows that the method was found and answered.
  auto account = manager.TryCall<bool>("hasAccountSystem");
  EXPECT_TRUE(account.error.empty());
  EXPECT_FALSE(account.value);
  EXPECT_EQ(manager.Call<int32_t>("getCurrencyCode"), 0);
  EXPECT_EQ(manager.Call<std::string>("getSessionID").size(), 32u);
  EXPECT_EQ(manager.Call<std::string>("getLoginType"), "taptap");
  EXPECT_EQ(manager.Call<std::string>("getDisplayFrameRate"), "60");
  NativeSdkStandin::Get().SetMetaData("public_key", "MIIBIjAN");
  EXPECT_EQ(manager.Call<std::string>("getStrFromMetaData", "public_key"), "MIIBIjAN");
  // A key that was never set gives an empty string, not an error.
  EXPECT_EQ(manager.Call<std::string>("getStrFromMetaData", "missing"), "");

  platform::JavaStringArray info{"", "Name", "UserName", "Id", "1", "0", "LevelUp", "1", "0", "22323", "", ""};
  manager.Call("setUserInfo", info);
  manager.Call("track", "level_end", platform::JavaMap{{"level", "3"}});
  manager.Call("setLanguage", 2);
  manager.Call("showMenu", true);
  EXPECT_EQ(NativeSdkStandin::Get().userInfos().at(0), info);
  EXPECT_EQ(NativeSdkStandin::Get().trackedEvents().at(0).parameters.Get("level"), "3");
  EXPECT_EQ(NativeSdkStandin::Get().language(), 2);
  EXPECT_EQ(NativeSdkStandin::Get().menuShown(), true);

  // A wrong argument is the caller's Java exception, not a crash.
  auto bad = manager.TryCall("sendMsg", "103", "text");
  EXPECT_NE(bad.error.find("IllegalArgumentException"), std::string::npos) << bad.error;
}

// This fixture does not call Init, so the SDK starts uninitialised and the change can only come
// from the Java call. The two arguments must arrive as app id and app name in that order.
TEST_F(NativeSdkTest, InitSdkConfigOnTheAdApplicationInitialisesTheAdSdk) {
  ASSERT_FALSE(AdSdk::Get().isInitialised());
  platform::JavaObject application =
      platform::JavaClass(NativeSdkStandin::kAdApplicationClass).CallStatic<platform::JavaObject>("getAdApplication");
  ASSERT_FALSE(application.isNull());
  application.Call("initSDKConfig", "5312640", "Tesmaru_android");
  EXPECT_TRUE(AdSdk::Get().isInitialised());
  EXPECT_EQ(AdSdk::Get().appId(), "5312640");
  EXPECT_EQ(AdSdk::Get().appName(), "Tesmaru_android");
  EXPECT_NE(AdSdk::Get().GetAdNativeManager(), nullptr);
}

}  // namespace
}  // namespace sdk::testing
