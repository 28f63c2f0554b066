// The bridge to the maker's native SDK over the Java bridge, against the SDK's stand-in:
// what goes out by method name, and which inward reports reach the message bus.
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "client/account/IPManager.h"
#include "client/account/NativeSdkInterface.h"
#include "client/account/SdkCallback.h"
#include "client/config/Config.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "engine/app/Engine.h"
#include "engine/app/NullFrontEnd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "platform/java/JavaBridge.h"
#include "platform/java/JavaClassDef.h"
#include "platform/java/JavaException.h"
#include "platform/java/NativeMessageDispatcher.h"
#include "sdk/native/NativeSdkStandin.h"

namespace tesmaru::nativesdk {
namespace {

using platform::JavaArgs;
using platform::JavaObject;
using platform::JavaValue;

class NativeSdkBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk::NativeSdkStandin::Get().Reset();
    sdk::NativeSdkStandin::Get().Install();
    NativeSdkInterface::ResetHandles();
  }
  void TearDown() override {
    sdk::NativeSdkStandin::Get().Install();
    NativeSdkInterface::ResetHandles();
    Config::isPangleInit = false;
  }
};

TEST_F(NativeSdkBridgeTest, UserInfoGoesOutAsTheTwelveItemArrayAndTrackAsAnOrderedMap) {
  NativeSdkInterface::SetUserInfo(UploadUserInfoType::LevelUp);
  // "level" is given twice on purpose, with "result" between: a map ordered by the latest put
  // would list "result" first, and one that kept the first value would still hold "3".
  NativeSdkInterface::Track("level_end", {{"level", "3"}, {"result", "win"}, {"level", "4"}});

  const auto& infos = sdk::NativeSdkStandin::Get().userInfos();
  ASSERT_EQ(infos.size(), 1u);
  // Position is all that tells the items of a plain string array apart. Item 6, counted from 0,
  // carries the name of the enum value, and the empty items 0, 10 and 11 hold their places so that
  // the length stays twelve.
  EXPECT_EQ(infos[0], (platform::JavaStringArray{"", "Name", "UserName", "Id", "1", "0", "LevelUp", "1", "0", "22323",
                                                 "", ""}));
  const auto& tracked = sdk::NativeSdkStandin::Get().trackedEvents();
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].name, "level_end");
  // A key put twice keeps its first place and takes the later value, as a HashMap does.
  EXPECT_EQ(tracked[0].parameters.entries(),
            (std::vector<platform::JavaMap::Entry>{{"level", "4"}, {"result", "win"}}));
}

TEST_F(NativeSdkBridgeTest, AMissingArrayItemGoesOutEmptyAndIsEmptiedInTheCallersArray) {
  std::vector<std::optional<std::string>> values = {"a", std::nullopt, "c"};
  // The vector is not const because the call also writes to it: the missing item at index 1
  // becomes "" both in the Java array and in `values`.
  JavaObject array = NativeSdkInterface::JavaArrayFromCS(values);
  const auto* items = array.native<platform::JavaStringArray>();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(*items, (platform::JavaStringArray{"a", "", "c"}));
  ASSERT_TRUE(values[1].has_value());
  EXPECT_EQ(*values[1], "");
  // The separator stands only between a key and its value. Nothing parts one pair from the next,
  // so "a=1" and "b=2" run together.
  EXPECT_EQ(NativeSdkInterface::DictionarySplitToStr({{"a", "1"}, {"b", "2"}}, "="), "a=1b=2");
}

TEST_F(NativeSdkBridgeTest, ValuesComeBackTypedAndTheWeChatIdAndAdDataReachTheNativeSide) {
  EXPECT_EQ(NativeSdkInterface::gameId(), sdk::NativeSdkStandin::Get().deviceId());
  // Without this check the comparison above would also pass if both ids were empty.
  EXPECT_FALSE(NativeSdkInterface::gameId().empty());
  EXPECT_EQ(NativeSdkInterface::GetCurrencyCode(), CurrencyCode::CN);
  NativeSdkInterface::ReigsterWxAppId("wx123");
  EXPECT_EQ(sdk::NativeSdkStandin::Get().wxAppId(), "wx123");
  NativeSdkInterface::InitPangleSDKData("5000001", "Tesmaru_android");
  EXPECT_EQ(sdk::NativeSdkStandin::Get().adAppId(), "5000001");
  EXPECT_EQ(sdk::NativeSdkStandin::Get().adAppName(), "Tesmaru_android");
  EXPECT_TRUE(Config::isPangleInit);
}

TEST_F(NativeSdkBridgeTest, AFailingAccountQueryIsLoggedAndReadsFalseAndNoAppObjectStillMarksAdsInitialised) {
  platform::JavaClassDef failing(NativeSdkInterface::SDK_MANAGER_CLASS_NAME);
  int switched = 0;
  // The wrapped int only gives the handle something to hold; neither method reads it. The lambda's
  // copy of the shared pointer keeps it alive as long as the definition.
  auto manager = std::make_shared<int>(0);
  failing.Static("instance", [manager](const JavaArgs&) -> JavaValue {
           return JavaObject::Wrap(NativeSdkInterface::SDK_MANAGER_CLASS_NAME, manager);
         })
      .Method("hasAccountSystem",
              [](JavaObject&, const JavaArgs&) -> JavaValue { throw platform::JavaException("no account service"); })
      .Method("switchUser", [&switched](JavaObject&, const JavaArgs&) -> JavaValue {
        ++switched;
        return {};
      });
  platform::JavaBridge::Instance().Register(std::move(failing));
  platform::JavaBridge::Instance().Unregister(NativeSdkInterface::AD_APPLICATION_CLASS_NAME);
  // Resetting has to follow both registry changes, or the interface could go on using objects it
  // fetched from the earlier classes.
  NativeSdkInterface::ResetHandles();

  engine::LogCapture log;
  EXPECT_FALSE(NativeSdkInterface::HasAccountSystem());
  NativeSdkInterface::SwitchUser();
  // switchUser would have counted a call, so 0 shows that a false answer from the account query
  // keeps the request from going out.
  EXPECT_EQ(switched, 0);
  EXPECT_TRUE(log.Contains("no account service"));

  NativeSdkInterface::InitPangleSDKData("5000001", "Tesmaru_android");
  EXPECT_TRUE(Config::isPangleInit);
}

TEST(IPManagerTest, TheAnswerIsTheFirstAddressOfTheLastInterfaceThatHasOne) {
  using Family = ADDRESSFAM;
  const std::vector<IPManager::Interface> interfaces = {
      {"lo", {{Family::IPv4, "127.0.0.1"}, {Family::IPv6, "::1"}}},
      {"eth0", {{Family::IPv6, "fe80::1"}, {Family::IPv4, "192.168.1.5"}, {Family::IPv4, "192.168.1.6"}}},
      {"wlan0", {{Family::IPv6, "fe80::2"}}},
  };
  EXPECT_EQ(IPManager::GetIP(Family::IPv4, interfaces), "192.168.1.5");
  EXPECT_EQ(IPManager::GetIP(Family::IPv6, interfaces), "fe80::2");
  const std::vector<IPManager::Interface> ipv6Only = {{"eth0", {{Family::IPv6, "fe80::1"}}}};
  EXPECT_EQ(IPManager::GetIP(Family::IPv4, ipv6Only), "");
}

// Login reports from the native side become bus messages only while "Login" is active.
TEST(SdkCallbackTest, LoginReportsReachTheBusOnlyInTheLoginSceneAndTheReceiverSurvivesSceneChanges) {
  engine::Engine engine(std::make_unique<engine::NullFrontEnd>());
  SdkCallback::RegisterReports();
  // Both scenes make a receiver of the same name, so loading "Game" after "Login" would leave two
  // if the newcomer did not give way.
  auto withReceiver = [](engine::Scene& scene) {
    engine::GameObject::Create(SdkCallback::kObjectName, scene)->AddComponent<SdkCallback>();
  };
  engine::SceneManager::RegisterScene("Login", withReceiver);
  engine::SceneManager::RegisterScene("Game", withReceiver);

  std::vector<std::pair<bool, std::string>> seen;
  auto handler = MessageManager::Handler::FromCallable([&seen](const MessageManager::Payload& objs) {
    // any_cast needs the exact types, so the payload must hold a bool and then a std::string; a
    // string literal stored as a const char* would throw.
    seen.emplace_back(std::any_cast<bool>(objs.at(0)), std::any_cast<std::string>(objs.at(1)));
  });
  MessageManager::instance().RegisterActionByMsgType(tesmaru::MsgType::GlobalMsg::kSdkLoginCallBackMsg, handler);
  auto& dispatcher = platform::NativeMessageDispatcher::Instance();

  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Login"));
  engine.Step(1.0 / 60.0);
  // The part before the bar is the result code: 0 is reported as true and 1 as false, and the rest
  // is passed on as text. The report without a bar yields no bus message.
  dispatcher.Post(SdkCallback::kObjectName, "OnSdkLoginCallBack", "0|10086");
  dispatcher.Post(SdkCallback::kObjectName, "OnSdkLoginCallBack", "1|oops");
  dispatcher.Post(SdkCallback::kObjectName, "OnSdkLoginCallBack", "no separator");
  dispatcher.DeliverPending();
  EXPECT_EQ(seen, (std::vector<std::pair<bool, std::string>>{{true, "10086"}, {false, "oops"}}));

  ASSERT_TRUE(engine::SceneManager::LoadSceneImmediate("Game"));
  engine.Step(1.0 / 60.0);
  // The first receiver lives on; the game scene's own copy removed itself.
  EXPECT_EQ(engine::Object::FindObjectsOfType<SdkCallback>().size(), 1u);
  dispatcher.Post(SdkCallback::kObjectName, "OnSdkLoginCallBack", "0|10087");
  // The count of 1 shows that the report did find its receiver, so `seen` stays at two entries
  // because of the active scene and not because the report was lost.
  EXPECT_EQ(dispatcher.DeliverPending(), 1);
  EXPECT_EQ(seen.size(), 2u);

  // The handler refers to the local `seen`, and the message manager outlives this test, so it must
  // be removed before the test returns.
  MessageManager::instance().RemoveActionByMsgType(tesmaru::MsgType::GlobalMsg::kSdkLoginCallBackMsg, handler);
}

}  // namespace
}  // namespace tesmaru::nativesdk
