#pragma once
// A headless engine wired like the game for the request queue and the scene loader: the
// process-wide web client pumped by the frame loop, a persistent host object standing in
// for the entry object (it drives UpdateMgr and hosts the routines), and a recorder in
// place of the notice layer that keeps every tip, dialog and notice message it is sent.
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/account/UserInfoManager.h"
#include "client/core/MessageManager.h"
#include "client/core/MsgType.h"
#include "client/core/UpdateMgr.h"
#include "client/net/ProtocolBase.h"
#include "client/net/ProtocolManager.h"
#include "client/scenes/SceneLoadManager.h"
#include "client/ui/ConfirmStruct.h"
#include "client/ui/NoticeMessage.h"
#include "client/ui/ScreenManager.h"
#include "engine/app/Engine.h"
#include "engine/app/NullFrontEnd.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/net/WebRequestScheduler.h"
#include "engine/tween/TweenManager.h"

namespace tesmaru::test {

// Drives UpdateMgr's three pumps, as the entry object does.
class ProtocolHost : public engine::Behaviour {
 protected:
  void Update() override { UpdateMgr::instance().Update(); }
  void FixedUpdate() override { UpdateMgr::instance().FixedUpdate(); }
  void LateUpdate() override { UpdateMgr::instance().LateUpdate(); }
};

// What the notice layer and the loading screen would have been asked to do, in order.
class NoticeRecorder {
 public:
  struct Confirm {
    std::string content;
    engine::Action sure;
    bool isForce = false;
  };

  std::vector<std::string> events;  // "tip:<text>", "confirm:<text>", "CleanPool", "StartLoading", ...
  std::vector<std::string> tips;
  std::vector<Confirm> confirms;
  std::vector<float> progress;
  int endLoading = 0;

  void Attach() {
    auto& bus = MessageManager::instance();
    bus.RegisterActionByMsgType(MsgType::NoticeMsg::ShowWindowDialog, Handler::Bind<&NoticeRecorder::OnDialog>(this));
    bus.RegisterActionByMsgType(MsgType::NoticeMsg::CleanPool, Handler::Bind<&NoticeRecorder::OnCleanPool>(this));
    bus.RegisterActionByMsgType(MsgType::LoadingMsg::StarLoading, Handler::Bind<&NoticeRecorder::OnStart>(this));
    bus.RegisterActionByMsgType(MsgType::LoadingMsg::UpdateProcess, Handler::Bind<&NoticeRecorder::OnProgress>(this));
    bus.RegisterActionByMsgType(MsgType::LoadingMsg::EndLoading, Handler::Bind<&NoticeRecorder::OnEnd>(this));
  }
  void Detach() {
    auto& bus = MessageManager::instance();
    bus.RemoveActionByMsgType(MsgType::NoticeMsg::ShowWindowDialog, Handler::Bind<&NoticeRecorder::OnDialog>(this));
    bus.RemoveActionByMsgType(MsgType::NoticeMsg::CleanPool, Handler::Bind<&NoticeRecorder::OnCleanPool>(this));
    bus.RemoveActionByMsgType(MsgType::LoadingMsg::StarLoading, Handler::Bind<&NoticeRecorder::OnStart>(this));
    bus.RemoveActionByMsgType(MsgType::LoadingMsg::UpdateProcess, Handler::Bind<&NoticeRecorder::OnProgress>(this));
    bus.RemoveActionByMsgType(MsgType::LoadingMsg::EndLoading, Handler::Bind<&NoticeRecorder::OnEnd>(this));
  }

 private:
  using Handler = MessageManager::Handler;
  using Dialog = NoticeMessage::WindowDialog;

  void OnDialog(const MessageManager::Payload& objs) {
    if (objs.size() < 2) return;
    const auto* s = std::any_cast<ConfirmStruct>(&objs[0]);
    const auto* kind = std::any_cast<Dialog>(&objs[1]);
    if (!s || !kind) return;
    if (*kind == Dialog::WindowTips) {
      tips.push_back(s->content);
      events.push_back("tip:" + s->content);
    } else if (*kind == Dialog::WindowOnlySureBox && objs.size() >= 4) {
      Confirm c;
      c.content = s->content;
      if (const auto* a = std::any_cast<engine::Action>(&objs[2])) c.sure = *a;
      if (const auto* f = std::any_cast<bool>(&objs[3])) c.isForce = *f;
      confirms.push_back(c);
      events.push_back("confirm:" + s->content);
    }
  }
  void OnCleanPool(const MessageManager::Payload&) { events.push_back("CleanPool"); }
  void OnStart(const MessageManager::Payload&) { events.push_back("StartLoading"); }
  void OnProgress(const MessageManager::Payload& objs) {
    if (!objs.empty()) {
      if (const auto* f = std::any_cast<float>(&objs[0])) progress.push_back(*f);
    }
  }
  void OnEnd(const MessageManager::Payload&) {
    ++endLoading;
    events.push_back("EndLoading");
  }
};

// Collects what a request's handler was called with.
struct ResultRecorder {
  struct Call {
    std::string error;
    std::string result;
    std::string url;
  };
  std::vector<Call> calls;
  std::function<void(ProtocolBase&)> then;  // runs inside the handler, after recording

  void OnResult(const std::string& error, const std::string& result, ProtocolBase& protocol) {
    calls.push_back({error, result, protocol.Url});
    if (then) then(protocol);
  }
  ProtocolResultHandler handler() { return ProtocolResultHandler::Bind<&ResultRecorder::OnResult>(this); }
};

class ProtocolFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_engine = std::make_unique<engine::Engine>(std::make_unique<engine::NullFrontEnd>());
    engine::TweenManager::Install(*m_engine);
    engine::WebRequestScheduler::Instance().AttachTo(*m_engine);
    engine::GameObject* hostObject = engine::GameObject::Create("Host");
    engine::Object::DontDestroyOnLoad(hostObject);
    m_host = hostObject->AddComponent<ProtocolHost>();

    manager().Reset();
    manager().SetHost(m_host);
    // A pump left registered by an earlier entry object is taken off first (removals take
    // effect at the end of a run), so that exactly one is on the list.
    manager().Dispose();
    UpdateMgr::instance().Update();
    manager().Init();
    SceneLoadManager::instance().Reset();
    SceneLoadManager::instance().SetHost(m_host);
    ScreenManager::instance().UnLockAll();
    UserInfoManager::instance().encryptKey = "12345678";
    notices.Attach();
    Frame();  // the host's first activation
  }

  void TearDown() override {
    notices.Detach();
    manager().Reset();
    manager().Dispose();
    SceneLoadManager::instance().Reset();
    UpdateMgr::instance().Update();  // lets the deferred removals take effect
    manager().SetHost(nullptr);
    SceneLoadManager::instance().SetHost(nullptr);
    ScreenManager::instance().UnLockAll();
    engine::TweenManager::KillAll();
    m_engine.reset();
  }

  static ProtocolManager& manager() { return ProtocolManager::instance(); }
  static int lockRef() { return ScreenManager::instance().lockRef(); }

  // A request to `path` below the scripted server's base URL, with one recording handler.
  std::shared_ptr<ProtocolBase> MakeRequest(const std::string& baseUrl, const std::string& path,
                                            ResultRecorder& recorder, bool encrypt = true) {
    auto p = ProtocolBase::Create();
    p->Url = baseUrl + "qelvorn_2/" + path;
    p->encryptDES = encrypt;
    p->AddResultHandler(recorder.handler());
    return p;
  }

  void Frame(double dt = 1.0 / 60.0) { m_engine->Step(dt); }

  // Steps frames of `dt` until `done` holds, giving the network a moment between frames.
  // False when `timeoutMs` of real time pass first.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000, double dt = 1.0 / 60.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      Frame(dt);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Steps frames of `dt` for `ms` of real time (to show that nothing more happens).
  void RunFor(int ms, double dt = 1.0 / 60.0) {
    RunUntil([] { return false; }, ms, dt);
  }

  NoticeRecorder notices;
  ProtocolHost* m_host = nullptr;

 private:
  std::unique_ptr<engine::Engine> m_engine;
};

}  // namespace tesmaru::test
