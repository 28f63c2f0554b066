/*
 * Tests calls from C++ into Java-style classes, and reports travelling the other way. The fixture
 * registers a class made of lambdas with the process-wide JavaBridge; JavaClass and JavaObject
 * find it by name, pass the arguments on and convert the result to the requested type. Call and
 * CallStatic log a failure and return a default, while the Try forms hand back the error text. For
 * reports, NativeMessageDispatcher queues what is posted, from whichever thread, and delivers it
 * to a named object's component when the engine steps a frame.
 */
#include "platform/java/JavaBridge.h"
#include "platform/java/JavaClass.h"
#include "platform/java/NativeMessageDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace platform;

namespace {

constexpr const char* kClass = "com.tesmaru.test.Counter";

// The native state behind one Counter object. Handles share it, so a test can call through a
// handle and then look at the result here.
struct CounterState {
  int count = 0;
  std::vector<std::string> tracked;
};

// A stand-in Java class: a process-wide instance, a constructor, static and instance
// methods taking and returning every kind of value, and one that throws.
class JavaBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made anew for each test, so counts don't carry over. The "instance" lambda captures one
    // object wrapped around it and returns that same object on each call, which the identity
    // checks rely on.
    auto shared = std::make_shared<CounterState>();
    JavaClassDef def(kClass);
    def.SetConstructor([](const JavaArgs& args) {
         auto state = std::make_shared<CounterState>();
         // No arguments means a count of 0; an argument that isn't an int makes JavaArg report an
         // error.
         state->count = args.empty() ? 0 : JavaArg<int32_t>(args, 0);
         return JavaObject::Wrap(kClass, state);
       })
        .Static("instance",
                [object = JavaObject::Wrap(kClass, shared)](const JavaArgs&) -> JavaValue { return object; })
        .Static("getGameID", [](const JavaArgs&) -> JavaValue { return std::string("10001"); })
        .Static("add",
                [](const JavaArgs& a) -> JavaValue { return JavaArg<int32_t>(a, 0) + JavaArg<int32_t>(a, 1); })
        .Static("split",
                [](const JavaArgs& a) -> JavaValue {
                  JavaStringArray out;
                  std::string text = JavaArg<std::string>(a, 0), piece;
                  for (char c : text) {
                    // std::exchange hands over the finished piece and leaves an empty one, so the
                    // second comma in "a,,b" pushes an empty string.
                    if (c == ',') out.push_back(std::exchange(piece, {}));
                    else piece += c;
                  }
                  // The text after the last comma has no comma to push it, so it's added here,
                  // even when empty.
                  out.push_back(piece);
                  return out;
                })
        .StaticField("VERSION", std::string("1.2"))
        .Method("increment",
                [](JavaObject& self, const JavaArgs&) -> JavaValue {
                  ++self.native<CounterState>()->count;
                  // An empty value is the result of a void method.
                  return {};
                })
        .Method("count", [](JavaObject& self, const JavaArgs&) -> JavaValue { return self.native<CounterState>()->count; })
        .Method("track",
                [](JavaObject& self, const JavaArgs& a) -> JavaValue {
                  std::string line = JavaArg<std::string>(a, 0) + ":";
                  // JavaArg also accepts a java.util.HashMap object here and converts it. The map
                  // gets a name so that it lives through the loop over its entries.
                  const JavaMap params = JavaArg<JavaMap>(a, 1);
                  for (const auto& [k, v] : params.entries()) line += k + "=" + v + ";";
                  self.native<CounterState>()->tracked.push_back(line);
                  return {};
                })
        .Method("setUserInfo",
                [](JavaObject& self, const JavaArgs& a) -> JavaValue {
                  std::string line;
                  // The brackets make empty strings visible: "" is recorded as "[]", so lost or
                  // moved items show up in the comparison.
                  for (const std::string& s : JavaArg<JavaStringArray>(a, 0)) line += "[" + s + "]";
                  self.native<CounterState>()->tracked.push_back(line);
                  return {};
                })
        .Method("isLoggedIn", [](JavaObject&, const JavaArgs&) -> JavaValue { return true; })
        .Method("fail", [](JavaObject&, const JavaArgs&) -> JavaValue {
          // The bridge turns this into the error text "java.lang.IllegalStateException: no account
          // system", with the class name in front of the message.
          throw JavaException("no account system", "java.lang.IllegalStateException");
        });
    JavaBridge::Instance().Register(std::move(def));
  }
  // The bridge outlives the fixture, so the class is taken out again after each test.
  void TearDown() override { JavaBridge::Instance().Unregister(kClass); }
};

}  // namespace

TEST_F(JavaBridgeTest, StaticMethodsAndFieldsGiveTypedResults) {
  JavaClass cls(kClass);
  EXPECT_EQ(cls.CallStatic<std::string>("getGameID"), "10001");
  EXPECT_EQ(cls.CallStatic<int32_t>("add", 2, 40), 42);
  EXPECT_EQ(cls.CallStatic<int64_t>("add", 2, 3), 5);  // int widens to long
  // The int result also widens to double. Unrelated types are not converted: asking for an int
  // from a String is an error in a later test.
  EXPECT_EQ(cls.CallStatic<double>("add", 1, 1), 2.0);
  EXPECT_EQ(cls.CallStatic<JavaStringArray>("split", "a,,b"), (JavaStringArray{"a", "", "b"}));
  EXPECT_EQ(cls.GetStatic<std::string>("VERSION"), "1.2");
  cls.SetStatic("VERSION", std::string("2.0"));
  EXPECT_EQ(cls.GetStatic<std::string>("VERSION"), "2.0");
}

TEST_F(JavaBridgeTest, InstancesKeepTheirStateAndIdentity) {
  const JavaObject manager = JavaClass(kClass).CallStatic<JavaObject>("instance");
  ASSERT_FALSE(manager.isNull());
  EXPECT_EQ(manager.className(), kClass);
  // The handle is const but the state behind it is not, so two calls bring the count from 0 to 2.
  manager.Call("increment");
  manager.Call<void>("increment");
  EXPECT_EQ(manager.Call<int32_t>("count"), 2);
  EXPECT_TRUE(manager.Call<bool>("isLoggedIn"));
  // Equality means the same object, not equal contents: two lookups of the instance match, and a
  // newly constructed object does not.
  EXPECT_TRUE(manager == JavaClass(kClass).CallStatic<JavaObject>("instance"));
  EXPECT_EQ(manager.CallStatic<std::string>("getGameID"), "10001");

  // The 7 goes to the registered constructor and becomes the starting count.
  const JavaObject fresh(kClass, 7);
  ASSERT_FALSE(fresh.isNull());
  EXPECT_FALSE(fresh == manager);
  EXPECT_EQ(fresh.Call<int32_t>("count"), 7);
  EXPECT_NE(fresh.native<CounterState>(), nullptr);
  // Asking for a type other than the wrapped one gives null, so a wrong guess can be detected.
  EXPECT_EQ(fresh.native<std::string>(), nullptr);

  // The class declares no "label" field; setting it creates it on this object.
  fresh.Set("label", std::string("x"));
  EXPECT_EQ(fresh.Get<std::string>("label"), "x");
}

TEST_F(JavaBridgeTest, MapsAndStringArraysArriveInOrder) {
  const JavaObject manager = JavaClass(kClass).CallStatic<JavaObject>("instance");
  JavaMap params{{"level", "3"}, {"result", "win"}};
  EXPECT_EQ(params.Put("level", "4"), "3");  // replaced in place, order kept
  manager.Call("track", "level_end", params);
  manager.Call("setUserInfo", JavaStringArray{"", "Name", "UserName", "Id", "1", "0", "LevelUp", "1", "0", "22323", "", ""});
  // Refers into state that manager keeps alive, so the handle has to stay in scope as long as this
  // is used.
  const auto& tracked = manager.native<CounterState>()->tracked;
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_EQ(tracked[0], "level_end:level=4;result=win;");
  EXPECT_EQ(tracked[1], "[][Name][UserName][Id][1][0][LevelUp][1][0][22323][][]");
}

TEST_F(JavaBridgeTest, JavaLibraryMapsAndArraysConvertToTheirValues) {
  const JavaObject manager = JavaClass(kClass).CallStatic<JavaObject>("instance");
  // The fixture doesn't register this class; the bridge supplies it. As in Java, 2 is an initial
  // capacity and not a number of entries.
  const JavaObject map("java.util.HashMap", 2);
  ASSERT_FALSE(map.isNull());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(map.Call<JavaValue>("put", "level", "3")));  // no old value
  map.Call<JavaValue>("put", "result", "win");
  EXPECT_EQ(map.Call<std::string>("put", "level", "4"), "3");
  // Three puts leave two entries, because the second "level" replaced the first.
  EXPECT_EQ(map.Call<int32_t>("size"), 2);
  manager.Call("track", "level_end", map);

  const JavaClass array("java.lang.reflect.Array");
  const JavaObject items = array.CallStatic<JavaObject>("newInstance", "java.lang.String", 3);
  // An item may be given as a java.lang.String object or as a plain C++ string; both arrive as
  // text in setUserInfo.
  array.CallStatic("set", items, 0, JavaObject("java.lang.String", "a"));
  array.CallStatic("set", items, 2, "c");  // item 1 stays ""
  EXPECT_EQ(array.CallStatic<int32_t>("getLength", items), 3);
  manager.Call("setUserInfo", items);
  // Valid indexes for three items are 0 to 2, so 3 is the first one refused.
  EXPECT_NE(array.TryCallStatic("set", items, 3, "x").error.find("ArrayIndexOutOfBoundsException"), std::string::npos);

  const auto& tracked = manager.native<CounterState>()->tracked;
  ASSERT_EQ(tracked.size(), 2u);
  EXPECT_EQ(tracked[0], "level_end:level=4;result=win;");
  EXPECT_EQ(tracked[1], "[a][][c]");
}

TEST_F(JavaBridgeTest, FailuresGiveAnErrorAndADefaultNeverACrash) {
  const JavaObject manager = JavaClass(kClass).CallStatic<JavaObject>("instance");
  // The call is stored as a function, so it runs in the loop below and its error is reported under
  // the name of its case.
  struct Case {
    const char* what;
    std::function<std::string()> error;
    const char* fragment;
  };
  const Case cases[] = {
      {"unknown class", [] { return JavaClass("com.nowhere.Missing").TryCallStatic<std::string>("x").error; },
       "ClassNotFoundException: com.nowhere.Missing"},
      {"unknown static", [] { return JavaClass(kClass).TryCallStatic<int32_t>("nothing").error; },
       "NoSuchMethodError: no static method nothing"},
      {"unknown method", [&] { return manager.TryCall<void>("nothing").error; }, "NoSuchMethodError: no method nothing"},
      {"null object", [] { return JavaObject().TryCall<int32_t>("count").error; }, "NullPointerException"},
      {"wrong result type", [] { return JavaClass(kClass).TryCallStatic<int32_t>("getGameID").error; },
       "the result is String"},
      {"wrong argument type", [] { return JavaClass(kClass).TryCallStatic<int32_t>("add", "two", 2).error; },
       "IllegalArgumentException: argument 0"},
      {"missing argument", [] { return JavaClass(kClass).TryCallStatic<int32_t>("add", 2).error; },
       "IllegalArgumentException: missing argument 1"},
      {"thrown exception", [&] { return manager.TryCall<bool>("fail").error; },
       "java.lang.IllegalStateException: no account system"},
  };
  for (const Case& c : cases) {
    const std::string error = c.error();
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
  }

  // Starts after the table of Try calls, so the error count below covers just the five calls that
  // follow.
  engine::LogCapture log;
  // Each failed call gives the default of the requested type: an empty string, 0, false or a null
  // object.
  EXPECT_EQ(JavaClass("com.nowhere.Missing").CallStatic<std::string>("getGameID"), "");
  EXPECT_EQ(JavaClass(kClass).CallStatic<int32_t>("getGameID"), 0);
  EXPECT_FALSE(manager.Call<bool>("fail"));
  EXPECT_TRUE(JavaObject("com.nowhere.Missing").isNull());
  EXPECT_EQ(JavaClass(kClass).GetStatic<std::string>("NOPE"), "");
  int errors = 0;
  for (const auto& line : log.lines()) errors += line.level == engine::LogLevel::Error ? 1 : 0;
  // One error line per failed call: unknown class, wrong result type, thrown exception, failed
  // construction and unknown static field. A second line for one failure would break the count.
  EXPECT_EQ(errors, 5);
  EXPECT_TRUE(log.Contains("JavaBridge: com.tesmaru.test.Counter.fail failed: java.lang.IllegalStateException"));
}

namespace {

// Stores the texts it receives in order of arrival, so tests can see both what was delivered and
// when.
class ReportReceiver : public engine::Behaviour {
 public:
  void OnSdkLoginCallBack(const std::string& text) { logins.push_back(text); }
  void OnLogoutSdkCallBack(const std::string& text) { logouts.push_back(text); }
  std::vector<std::string> logins, logouts;
};

}  // namespace

TEST(JavaBridgeReports, ReachTheNamedObjectsMethodOnTheNextFrame) {
  engine::Engine engine;
  NativeMessageDispatcher dispatcher;
  // Ties a message name to a component type and one of its methods. A name that isn't registered,
  // such as OnPayResultCallBack below, has no receiver even if the object exists.
  dispatcher.Register<ReportReceiver, &ReportReceiver::OnSdkLoginCallBack>("OnSdkLoginCallBack");
  dispatcher.Register<ReportReceiver, &ReportReceiver::OnLogoutSdkCallBack>("OnLogoutSdkCallBack");
  dispatcher.AttachTo(engine);
  auto* go = engine::GameObject::Create("SdkCallback");
  auto* receiver = go->AddComponent<ReportReceiver>();

  dispatcher.Post("SdkCallback", "OnSdkLoginCallBack", "0|10086");
  // Posting from another thread must work too. The join makes sure the message is queued before
  // the checks and the frame step.
  std::thread([&] { dispatcher.Post("SdkCallback", "OnLogoutSdkCallBack", "bye"); }).join();
  EXPECT_TRUE(receiver->logins.empty());  // nothing runs outside the frame loop
  // One step delivers both messages and empties the queue.
  engine.Step(1.0 / 60);
  EXPECT_EQ(receiver->logins, std::vector<std::string>{"0|10086"});
  EXPECT_EQ(receiver->logouts, std::vector<std::string>{"bye"});
  EXPECT_EQ(dispatcher.pendingCount(), 0u);

  engine::LogCapture log;
  // Two different failures: no object has the first name, while the second object exists but has
  // no method for the message.
  dispatcher.Post("Nobody", "OnSdkLoginCallBack", "x");
  dispatcher.Post("SdkCallback", "OnPayResultCallBack", "x");
  engine.Step(1.0 / 60);
  // Objects are looked up among active ones at delivery, so this report is dropped with an error
  // instead of being kept until the object is active again.
  go->SetActive(false);
  dispatcher.Post("SdkCallback", "OnSdkLoginCallBack", "while inactive");
  engine.Step(1.0 / 60);
  // Still the one login from the first step; none of the three later messages got through.
  EXPECT_EQ(receiver->logins.size(), 1u);
  EXPECT_TRUE(log.Contains("no active object named \"Nobody\""));
  EXPECT_TRUE(log.Contains("has no receiver for OnPayResultCallBack"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "NativeMessage: no active object named \"SdkCallback\"; report SdkCallback.OnSdkLoginCallBack dropped"),
            1);
}
