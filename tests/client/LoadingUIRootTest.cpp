// The loading screen built from its content template, driven by the loading messages.
#include "client/scenes/LoadingUIRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "client/scenes/SceneComponents.h"
#include "client/ui/UiComponents.h"
#include "engine/assets/AssetResolver.h"
#include "engine/assets/EngineComponents.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/TemplateInstantiator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/ProtocolFixture.h"

using namespace tesmaru;
using State = LoadingUIRoot::State;

namespace {

// Builds the loading screen from its JSON template in the source tree, drives it with loading
// messages and checks the bar, the tip, the panel and the state. SetUp prepares the JSON, and
// Instantiate turns it into a live LoadingUIRoot and runs the frame in which it registers its
// handlers; a message sent earlier would miss it. Send takes effect before it returns, while
// Seconds steps simulated time forward for the glides and the tip rotation. The last test has
// SceneLoadManager drive the screen in place of hand-sent messages.
constexpr float kTolerance = 1e-4f;

class LoadingUIRootTest : public test::ProtocolFixture {
 protected:
  void SetUp() override {
    ProtocolFixture::SetUp();
    // The component types are registered before any template that names them is checked or
    // instantiated.
    engine::RegisterEngineComponents();
    RegisterSceneComponents();
    std::ifstream in(TESMARU_SOURCE_DIR "/content/UI/View/LoadingView/LoadingUIRoot.json");
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off: a missing or malformed file yields a discarded
    // value, which the check below reports as an ordinary failure.
    m_json = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(m_json.is_object()) << "the loading screen template is missing";
    DropArt(m_json);
    // The component's fields, as the template binds them, when it does not carry it yet.
    bool carries = false;
    for (const auto& c : m_json["components"]) carries = carries || c.value("type", "") == "LoadingUIRoot";
    if (!carries) {
      // The "@" values are paths from the template's root to its children: "@Info/Bar" is the node
      // Bar under Info. The first test checks that the bar and the panel resolve to these nodes.
      m_json["components"].push_back({{"type", "LoadingUIRoot"},
                                      {"fields",
                                       {{"m_TipText", "@Info/Tip"},
                                        {"m_LoadingProcesser", "@Info/Bar"},
                                        {"m_InfoObj", "@Info"}}}});
    }
  }

  // Sprites and fonts are not loaded in these tests.
  static void DropArt(nlohmann::json& node) {
    // Walks the whole tree and edits it in place. contains() is asked first because operator[] on
    // a mutable object would insert a null member for a missing key.
    if (node.contains("components")) {
      for (auto& c : node["components"]) {
        if (!c.contains("fields")) continue;
        c["fields"].erase("sprite");
        c["fields"].erase("font");
      }
    }
    if (node.contains("children")) {
      for (auto& child : node["children"]) DropArt(child);
    }
  }

  // Returns null when the template does not parse or carries no LoadingUIRoot, so callers assert
  // on the result. ASSERT macros need a void function, which is why failures in here are reported
  // with EXPECT.
  LoadingUIRoot* Instantiate() {
    std::string error;
    auto tpl = engine::TemplateAsset::Parse("LoadingUIRoot", m_json.dump(), &error);
    EXPECT_TRUE(tpl) << error;
    if (!tpl) return nullptr;
    // Compared with an empty list instead of tested for emptiness, so a failure prints the
    // problems found.
    EXPECT_EQ(engine::TemplateInstantiator::Check(*tpl), std::vector<std::string>{});
    engine::GameObject* go = engine::TemplateInstantiator::Instantiate(*tpl, nullptr, false, engine::AssetResolver{});
    auto* root = go ? go->GetComponent<LoadingUIRoot>() : nullptr;
    Frame();  // its first activation registers the handlers
    return root;
  }

  static void Send(std::string_view msg, const MessageManager::Payload& objs = {}) { MessageManager::Dispatch(msg, objs); }
  void Seconds(double s, double dt = 0.05) {
    // Adding 0.5 rounds to the nearest whole frame; a quotient just below a whole number would
    // otherwise lose one. 1.1 seconds in steps of 0.05 make 22 frames.
    for (int i = 0, n = static_cast<int>(s / dt + 0.5); i < n; ++i) Frame(dt);
  }

  nlohmann::json m_json;
};

TEST_F(LoadingUIRootTest, TheTemplateBindsTheBarTheTipAndThePanel) {
  LoadingUIRoot* ui = Instantiate();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->m_LoadingProcesser);
  ASSERT_TRUE(ui->m_TipText);
  ASSERT_TRUE(ui->m_InfoObj);
  EXPECT_EQ(ui->m_InfoObj->name(), "Info");
  EXPECT_EQ(ui->m_LoadingProcesser->gameObject()->name(), "Bar");
  EXPECT_EQ(ui->state(), State::Invalid);
}

TEST_F(LoadingUIRootTest, TheBarGlidesOverOneSecondToEachNewValueNeverBelowATenth) {
  LoadingUIRoot* ui = Instantiate();
  ASSERT_NE(ui, nullptr);
  // Hidden by hand, so that the next check shows the message itself brings the panel up.
  ui->m_InfoObj->SetActive(false);
  Send(MsgType::LoadingMsg::StarLoading);
  EXPECT_TRUE(ui->m_InfoObj->activeSelf());
  EXPECT_NEAR(ui->barValue(), 0.1f, kTolerance);
  EXPECT_EQ(ui->state(), State::Start);

  Send(MsgType::LoadingMsg::UpdateProcess, {0.5f});
  Seconds(0.5);
  // Half of the one-second glide has passed. The bounds merely ask for a value strictly between
  // 0.1 and 0.5, so the test does not depend on the shape of the curve.
  const float halfway = ui->barValue();
  EXPECT_GT(halfway, 0.1f + kTolerance);
  EXPECT_LT(halfway, 0.5f - kTolerance);
  // A new value restarts a one-second glide from where the bar is.
  Send(MsgType::LoadingMsg::UpdateProcess, {0.9f});
  Seconds(0.6);
  EXPECT_GT(ui->barValue(), halfway);
  // Shows that the second message restarted the clock: counted from the first one, 0.5 + 0.6 = 1.1
  // seconds would already have brought the bar to its target.
  EXPECT_LT(ui->barValue(), 0.9f - kTolerance);
  Seconds(0.5);
  EXPECT_NEAR(ui->barValue(), 0.9f, kTolerance);

  // Below the floor: shown as 0.1.
  Send(MsgType::LoadingMsg::UpdateProcess, {0.05f});
  Seconds(1.2);
  EXPECT_NEAR(ui->barValue(), 0.1f, kTolerance);
  // The floor applies to the stored progress as well, not just to what the bar shows.
  EXPECT_NEAR(ui->curProcess(), 0.1f, kTolerance);
}

TEST_F(LoadingUIRootTest, EndingGlidesToFullAndHidesOrHidesAtOnceWhenAlreadyFull) {
  LoadingUIRoot* ui = Instantiate();
  ASSERT_NE(ui, nullptr);
  Send(MsgType::LoadingMsg::StarLoading);
  Send(MsgType::LoadingMsg::UpdateProcess, {0.7f});
  Seconds(1.1);
  Send(MsgType::LoadingMsg::EndLoading);
  EXPECT_EQ(ui->state(), State::End);
  Seconds(0.5);
  // The panel has to stay up while the bar is still on its way to full; it goes after 0.5 + 0.6 =
  // 1.1 seconds.
  EXPECT_TRUE(ui->m_InfoObj->activeSelf());
  EXPECT_GT(ui->barValue(), 0.7f);
  Seconds(0.6);
  EXPECT_FALSE(ui->m_InfoObj->activeSelf());
  // Hiding also puts the bar back to 0.1, before the next StarLoading arrives.
  EXPECT_NEAR(ui->barValue(), 0.1f, kTolerance);

  // The next showing starts from 0.1 again; an end with the bar at full hides at once.
  Send(MsgType::LoadingMsg::StarLoading);
  EXPECT_TRUE(ui->m_InfoObj->activeSelf());
  EXPECT_NEAR(ui->barValue(), 0.1f, kTolerance);
  // Puts the bar at full without a glide or a change event. The end message must then hide the
  // panel within the same call, as no frame runs in between.
  ui->m_LoadingProcesser->SetValueWithoutNotify(1.0f);
  Send(MsgType::LoadingMsg::EndLoading);
  EXPECT_FALSE(ui->m_InfoObj->activeSelf());
}

TEST_F(LoadingUIRootTest, AShowingThatStartsWhileTheLastEndStillGlidesStaysUpAndStartsFromATenth) {
  LoadingUIRoot* ui = Instantiate();
  ASSERT_NE(ui, nullptr);
  Send(MsgType::LoadingMsg::StarLoading);
  Send(MsgType::LoadingMsg::UpdateProcess, {0.3f});
  Seconds(1.1);
  Send(MsgType::LoadingMsg::EndLoading);
  Seconds(0.4);
  // The case depends on the old glide still running: 0.4 of its one second has passed.
  ASSERT_TRUE(ui->m_InfoObj->activeSelf());

  // The next scene change begins before the end's one-second glide is over.
  Send(MsgType::LoadingMsg::StarLoading);
  EXPECT_NEAR(ui->barValue(), 0.1f, kTolerance);
  // Runs well past the 0.6 seconds the old glide had left, so if it were still alive it would have
  // hidden the panel and filled the bar by now.
  Seconds(1.5);
  EXPECT_TRUE(ui->m_InfoObj->activeSelf()) << "the old glide does not hide the new showing";
  EXPECT_NEAR(ui->barValue(), 0.1f, kTolerance) << "and does not carry the bar on to full";
  Send(MsgType::LoadingMsg::UpdateProcess, {0.6f});
  Seconds(1.1);
  EXPECT_NEAR(ui->barValue(), 0.6f, kTolerance);
  Send(MsgType::LoadingMsg::EndLoading);
  Seconds(1.1);
  EXPECT_FALSE(ui->m_InfoObj->activeSelf());
}

TEST_F(LoadingUIRootTest, LockKeepsTheBarMovingAndTipsRotateOnlyWhenThereAreAny) {
  LoadingUIRoot* ui = Instantiate();
  ASSERT_NE(ui, nullptr);
  Send(MsgType::LoadingMsg::StarLoading);
  Send(MsgType::LoadingMsg::LockAutoUpdate);
  EXPECT_EQ(ui->state(), State::Lock);
  // Locking changes the state but does not hold back reported progress, so the bar still glides to
  // 0.4.
  Send(MsgType::LoadingMsg::UpdateProcess, {0.4f});
  Seconds(1.1);
  EXPECT_NEAR(ui->barValue(), 0.4f, kTolerance);
  Send(MsgType::LoadingMsg::UnLockAutoUpdate);
  EXPECT_EQ(ui->state(), State::Start);

  const std::string templateTip = ui->m_TipText->text;
  ui->ShowLoadingTips();
  // Longer than the five seconds between tips, so a rotation that had kept going would have shown
  // itself.
  Seconds(6.0);
  EXPECT_EQ(ui->m_TipText->text, templateTip);  // no texts: the rotation ends at once

  // The index is static and outlives any one screen, so it is reset to make the first tip
  // predictable.
  LoadingUIRoot::sShowTextIndex = 0;
  ui->m_LoadTextList = {"一", "二"};
  ui->ShowLoadingTips();
  EXPECT_EQ(ui->m_TipText->text, "一");
  Seconds(5.0);
  EXPECT_EQ(ui->m_TipText->text, "二");
  Seconds(5.0);
  EXPECT_EQ(ui->m_TipText->text, "一");
  // The index counts tips shown and does not wrap at the end of the list: 0, 1 and 2 picked the
  // first, second and first of two texts, which leaves it at 3.
  EXPECT_EQ(LoadingUIRoot::sShowTextIndex, 3);
  // The end of loading stops the rotation.
  Send(MsgType::LoadingMsg::EndLoading);
  Seconds(5.0);
  // Had the rotation gone on, index 3 would have brought up the second text by now.
  EXPECT_EQ(ui->m_TipText->text, "一");
}

}  // namespace

namespace {

TEST_F(LoadingUIRootTest, ASceneChangeShowsTheScreenKeepsItThroughTheBridgeAndHidesItWhenDone) {
  engine::SceneManager::RegisterScene("Login", [](engine::Scene& scene) { engine::GameObject::Create("LoginRoot", scene); });
  // A Ref tests false once its object is destroyed, which a raw pointer could not tell; the check
  // after the scene change relies on this.
  engine::Ref<LoadingUIRoot> ui(Instantiate());
  ASSERT_TRUE(ui);
  ui->m_InfoObj->SetActive(false);
  ASSERT_TRUE(SceneLoadManager::instance().Load("Login"));
  // No frame has run since Load, so the panel is shown within that call.
  EXPECT_TRUE(ui->m_InfoObj->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return !SceneLoadManager::instance().isLoadingScene(); }));
  ASSERT_TRUE(ui);  // not destroyed with the scenes it covered
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Login");
  EXPECT_EQ(ui->state(), State::End);
  EXPECT_TRUE(ui->m_InfoObj->activeSelf());  // still gliding to full
  // The manager has finished as soon as the new scene is in place, while the screen still needs
  // its closing one-second glide before it hides.
  Seconds(1.1);
  EXPECT_FALSE(ui->m_InfoObj->activeSelf());
}

}  // namespace
