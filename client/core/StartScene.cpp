#include "client/core/StartScene.h"

#include <string>

#include "client/config/Config.h"
#include "client/core/Client.h"
#include "client/ui/NoticeMessage.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace tesmaru {

void StartScene::Register() {
  engine::SceneManager::RegisterScene(std::string(Config::kStartSceneName), [](engine::Scene& scene) {
    engine::GameObject* entry = engine::GameObject::Create("Client", scene);
    entry->AddComponent<Client>();
    NoticeMessage::CreateNoticeRoot(&scene);  // tips, dialogs and the lock screen, kept for the run
  });
}

}  // namespace tesmaru
