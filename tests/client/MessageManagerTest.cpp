/*
 * Checks how the message bus orders, refuses and removes listeners, and what happens when a
 * listener changes the bus in the middle of a dispatch. Each test registers handlers of small
 * Listener objects on a bus of its own, dispatches a message, and compares the order of calls
 * collected in one global list. Refusals and warnings are read from a log capture that lives as
 * long as the test. The last test needs no bus: it checks the message name constants against their
 * group prefixes.
 */
#include "client/core/MessageManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/MsgType.h"
#include "engine/core/Log.h"

using tesmaru::MessageManager;
using tesmaru::MsgType;
using Payload = MessageManager::Payload;

namespace {

// Deriving gives each test a separate bus, so registrations never reach the shared
// MessageManager::instance().
struct FreshBus : MessageManager {};

// Shared by all listeners so that the order between them is visible; SetUp empties it before each
// test.
std::vector<std::string> g_calls;

// A listener that records its name and can change the bus while it is called.
struct Listener {
  std::string name;
  MessageManager* bus = nullptr;
  std::string msg = "Msg.Test.Ping";
  // Must be set before AddOther is called, which dereferences it.
  Listener* other = nullptr;

  // Each call builds a new handler. Refusing duplicates and removing a listener therefore depend
  // on handlers comparing equal when they bind the same object and method.
  MessageManager::Handler H() { return MessageManager::Handler::Bind<&Listener::On>(this, name + ".On"); }
  MessageManager::Handler RemoveSelfH() { return MessageManager::Handler::Bind<&Listener::RemoveSelf>(this, name); }
  MessageManager::Handler AddOtherH() { return MessageManager::Handler::Bind<&Listener::AddOther>(this, name); }
  MessageManager::Handler NestH() { return MessageManager::Handler::Bind<&Listener::Nest>(this, name); }
  MessageManager::Handler ClearH() { return MessageManager::Handler::Bind<&Listener::Clear>(this, name); }

  // Records the name, then the first payload value if there is one: "C" with 7 gives "C" and
  // "C:7". A first value that is not an int makes any_cast throw.
  void On(const Payload& objs) {
    g_calls.push_back(name);
    if (!objs.empty()) g_calls.push_back(name + ":" + std::to_string(std::any_cast<int>(objs[0])));
  }
  void RemoveSelf(const Payload&) {
    g_calls.push_back(name);
    bus->RemoveActionByMsgType(msg, RemoveSelfH());
  }
  void AddOther(const Payload&) {
    g_calls.push_back(name);
    bus->RegisterActionByMsgType(msg, other->H());
  }
  // The current message is recorded after the inner dispatch returns, to show which name the bus
  // holds at that point.
  void Nest(const Payload&) {
    g_calls.push_back(name);
    bus->DispatchMsgByType("Msg.Test.Inner", {});
    g_calls.push_back(bus->curDispatchMsg());
  }
  void Clear(const Payload&) {
    g_calls.push_back(name);
    bus->ClearAllAction();
  }
};

class MessageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  FreshBus bus;
  engine::LogCapture log;
  // The listeners keep a pointer to the bus, which is declared before them and so outlives them.
  Listener a{"A", &bus}, b{"B", &bus}, c{"C", &bus};
  const std::string ping = "Msg.Test.Ping";
};

TEST_F(MessageManagerTest, LaterListenersAreCalledFirstAndDuplicatesAreRefused) {
  bus.RegisterActionByMsgType(ping, a.H());
  bus.RegisterActionByMsgType(ping, b.H());
  bus.RegisterActionByMsgType(ping, c.H());
  // The refused repeat leaves B where it was, between C and A; it is neither moved to the front
  // nor called twice.
  bus.RegisterActionByMsgType(ping, b.H());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "msg:Msg.Test.Ping is exsit, repeat register"), 1);

  MessageManager::Payload payload{7};
  bus.DispatchMsgByType(ping, payload);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"C", "C:7", "B", "B:7", "A", "A:7"}));
  EXPECT_TRUE(bus.HasReigsterMsg(ping, b.H()));
}

TEST_F(MessageManagerTest, EmptyNamesAndAbsentHandlersAreLoggedAndIgnored) {
  // A name without listeners is still recorded as the current message.
  bus.DispatchMsgByType("Msg.Test.NobodyListens");
  EXPECT_EQ(bus.curDispatchMsg(), "Msg.Test.NobodyListens");

  bus.DispatchMsgByType("");
  bus.RegisterActionByMsgType("", a.H());
  bus.RemoveActionByMsgType("", a.H());
  EXPECT_FALSE(bus.HasReigsterMsg("", a.H()));
  // One line for each of the four calls with an empty name: dispatch, register, remove and query.
  // The empty dispatch also leaves the current message unchanged.
  EXPECT_EQ(log.Count("the msgType is empty"), 4);
  EXPECT_EQ(bus.curDispatchMsg(), "Msg.Test.NobodyListens");

  bus.RegisterActionByMsgType(ping, MessageManager::Handler());
  EXPECT_EQ(log.Count("the action can not null"), 1);

  log.Clear();
  bus.RemoveActionByMsgType(ping, a.H());  // never registered: silent
  EXPECT_TRUE(log.lines().empty());
  bus.DispatchMsgByType(ping);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(MessageManagerTest, ListenersMayRemoveThemselvesOrRegisterOthersWhileCalled) {
  bus.RegisterActionByMsgType(ping, a.H());
  bus.RegisterActionByMsgType(ping, b.RemoveSelfH());
  Listener d{"D", &bus};
  Listener e{"E", &bus};
  d.other = &e;
  // The registration order is A, B, D, so the first walk calls D, B, A. B removes itself and D
  // adds E, leaving A, D, E, which the second walk calls as E, D, A.
  bus.RegisterActionByMsgType(ping, d.AddOtherH());

  bus.DispatchMsgByType(ping);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"D", "B", "A"}));  // E waits for the next dispatch
  g_calls.clear();
  bus.DispatchMsgByType(ping);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"E", "D", "A"}));
  EXPECT_EQ(log.Count("msg:Msg.Test.Ping is exsit, repeat register"), 1);  // D adding E again
}

TEST_F(MessageManagerTest, NestedDispatchRunsToItsEndBeforeTheOuterWalkGoesOn) {
  Listener inner{"Inner", &bus};
  bus.RegisterActionByMsgType("Msg.Test.Inner", inner.H());
  bus.RegisterActionByMsgType(ping, a.H());
  bus.RegisterActionByMsgType(ping, b.NestH());
  bus.DispatchMsgByType(ping);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"B", "Inner", "Msg.Test.Inner", "A"}));
  // The outer name is not restored after a nested dispatch, so a listener that needs it must read
  // it before dispatching.
  EXPECT_EQ(bus.curDispatchMsg(), "Msg.Test.Inner");
}

TEST_F(MessageManagerTest, ClearingEverythingDuringADispatchStopsItSafely) {
  bus.RegisterActionByMsgType(ping, a.H());
  bus.RegisterActionByMsgType(ping, b.ClearH());
  bus.DispatchMsgByType(ping);
  // A was registered first and would be called last, but B clears the bus before its turn, so the
  // walk ends there.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"B"}));
  EXPECT_FALSE(bus.HasReigsterMsg(ping, a.H()));
}

TEST_F(MessageManagerTest, PrintMessageLogListsEveryRegisteredName) {
  bus.RegisterActionByMsgType(ping, a.H());
  log.Clear();
  bus.PrintMessageLog();
  // One registered name gives three lines: a rule, the name with its own line break, and a closing
  // rule.
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0].text, "---------------------------------");
  EXPECT_EQ(log.lines()[1].text, "Msg.Test.Ping\n");
  EXPECT_EQ(log.lines()[2].text, "---------------------------------");
}

TEST(MsgTypeTest, EveryNameBeginsWithItsGroupPrefix) {
  struct Group {
    std::string_view prefix;
    std::vector<std::string_view> names;
  };
  const Group groups[] = {
      {MsgType::GlobalMsg::head,
       {MsgType::GlobalMsg::ChangeLanguage, MsgType::GlobalMsg::kSdkLoginCallBackMsg,
        MsgType::GlobalMsg::kUpdateMoneyMsg, MsgType::GlobalMsg::kPreloadAdMsg, MsgType::GlobalMsg::kAdditionCheckMsg}},
      {MsgType::LoadingMsg::head,
       {MsgType::LoadingMsg::StarLoading, MsgType::LoadingMsg::EndLoading, MsgType::LoadingMsg::UpdateProcess,
        MsgType::LoadingMsg::LockAutoUpdate, MsgType::LoadingMsg::UnLockAutoUpdate}},
      {MsgType::NoticeMsg::kHeader,
       {MsgType::NoticeMsg::ShowWindowDialog, MsgType::NoticeMsg::ShowLockScreen, MsgType::NoticeMsg::HideLockScreen,
        MsgType::NoticeMsg::CleanPool}},
      {MsgType::CashViewMsg::kHeader, {MsgType::CashViewMsg::ClickCashItem}},
      {MsgType::PangleAdMsg::kHeader,
       {MsgType::PangleAdMsg::kPangleAdShowEndMsg, MsgType::PangleAdMsg::kPangleFullAdShowEndMsg,
        MsgType::PangleAdMsg::kStartPreloadAdMsg, MsgType::PangleAdMsg::kSplashAdEndMsg,
        MsgType::PangleAdMsg::kBannerAdShowMsg, MsgType::PangleAdMsg::kNativeAdShowMsg,
        MsgType::PangleAdMsg::kAdPreloadMsg}},
      {MsgType::MainViewMsg::kHeader, {MsgType::MainViewMsg::kRestartLevel, MsgType::MainViewMsg::kReviveLevel}},
  };
  for (const auto& group : groups) {
    // A name shorter than its prefix yields a shorter substring, so it fails the comparison
    // without throwing.
    for (auto name : group.names) EXPECT_EQ(name.substr(0, group.prefix.size()), group.prefix) << name;
  }
  // The constant is spelled StarLoading but its text says StartLoading; the text is what listeners
  // are matched by, so it is fixed here.
  EXPECT_EQ(MsgType::LoadingMsg::StarLoading, "msg.LoadingMsg.StartLoading");
}

}  // namespace
