#pragma once
// The game scene's views over the packaged content (MainViewFixture) wired to a scripted
// game server through the real request queue, with the withdrawal, records and saving-pot
// components registered and a recorder of the tips shown.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "CashServerScript.h"
#include "MainViewFixture.h"
#include "client/rewards/CashComponents.h"
#include "support/ProtocolFixture.h"

namespace tesmaru::test {

class CashViewFixture : public MainViewFixture {
 protected:
  void SetUp() override {
    MainViewFixture::SetUp();
    if (IsSkipped()) return;
    RegisterCashComponents();
    engine::WebRequestScheduler::Instance().AttachTo(engine());
    engine::GameObject* hostObject = engine::GameObject::Create("Host");
    engine::Object::DontDestroyOnLoad(hostObject);
    ProtocolHost* host = hostObject->AddComponent<ProtocolHost>();
    ProtocolManager& manager = ProtocolManager::instance();
    manager.Reset();
    manager.SetHost(host);
    manager.Dispose();
    UpdateMgr::instance().Update();
    manager.Init();
    manager.Restart();
    ScreenManager::instance().UnLockAll();
    UserInfoManager& user = UserInfoManager::instance();
    user.encryptKey = CashServerScript::kKey;
    user.token = "tok-7";
    user.redPacketDailyNums().clear();
    user.redPacketTotalNums().clear();
    notices.Attach();
    Frame();
    m_wired = true;
  }
  void TearDown() override {
    if (m_wired) {
      notices.Detach();
      ProtocolManager& manager = ProtocolManager::instance();
      manager.Reset();
      manager.Dispose();
      UpdateMgr::instance().Update();
      manager.SetHost(nullptr);
      ScreenManager::instance().UnLockAll();
    }
    MainViewFixture::TearDown();
  }


  template <typename T>
  T* ShowAndGet(ViewType type) {
    ViewManager::instance()->ShowView(type, {});
    Frame();
    return dynamic_cast<T*>(View(type));
  }

  CashServerScript server;
  NoticeRecorder notices;

 private:
  bool m_wired = false;
};

}  // namespace tesmaru::test
