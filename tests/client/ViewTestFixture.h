#pragma once
// A headless 1080 × 1920 engine with the UI, tweens and the game's components registered,
// for the UI framework tests. With packaged content, the notice layer can be loaded from
// the build's content folder through the game's own loader, sprites included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/assets/UPlatform.h"
#include "client/assets/UResources.h"
#include "client/scenes/SceneComponents.h"
#include "client/ui/UiComponents.h"
#include "engine/app/Engine.h"
#include "engine/app/FrontEndFactory.h"
#include "engine/assets/EngineComponents.h"
#include "engine/assets/SpriteAtlasAsset.h"
#include "engine/assets/SpriteAtlasRequests.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/headless/HeadlessFrontEnd.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace tesmaru::test {

class ViewTestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RectLayout::Reset();
    engine::FrontEndOptions options;
    options.headless = true;
    options.headlessWidth = 1080;
    options.headlessHeight = 1920;
    m_engine = std::make_unique<engine::Engine>(engine::CreateFrontEnd(options));
    engine::TweenManager::Install(*m_engine);
    engine::RegisterEngineComponents();
    RegisterSceneComponents();
    RegisterUiComponents();
  }
  void TearDown() override {
    engine::TweenManager::KillAll();
    m_engine.reset();
    if (m_contentOpen) {
      UResources::Shutdown();
      engine::SpriteAtlasRequests::Unregister(m_atlasHandler);
      std::filesystem::remove_all(m_dataDir);
    }
    engine::RectLayout::Reset();
  }

  // The build's packaged content through UResources, with an empty data folder so that
  // nothing downloaded overrides it. False when the content has not been built.
  bool OpenPackagedContent() {
    const std::filesystem::path content = std::filesystem::path(TESMARU_BINARY_DIR) / "content";
    if (!std::filesystem::exists(content / "ui" / "view" / "noticeview.asset")) return false;
    m_dataDir = std::filesystem::temp_directory_path() / ("tesmaru-views-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dataDir);
    UPlatform::instance().SetDataDir(m_dataDir.string());
    UPlatform::instance().SetContentDir(content.string());
    UResources::Init();
    m_atlasHandler = engine::SpriteAtlasRequests::Register(
        [](std::string_view tag, const engine::SpriteAtlasRequests::Callback& callback) {
          callback(UResources::LoadFromAB<engine::SpriteAtlasAsset>("Common/Atlas/" + std::string(tag)));
        });
    m_contentOpen = true;
    return true;
  }

  engine::Engine& engine() { return *m_engine; }
  engine::HeadlessFrontEnd& frontEnd() { return static_cast<engine::HeadlessFrontEnd&>(m_engine->frontEnd()); }
  void Frame(int n = 1) { m_engine->StepFrames(n, 1.0 / 60.0); }
  // Steps frames of 1/60 s until `seconds` have passed.
  void Seconds(double seconds) { Frame(static_cast<int>(seconds * 60.0 + 0.5)); }

  // A full-screen canvas and a rect object on it.
  engine::GameObject* MakeCanvas(const std::string& name = "Canvas") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<engine::Canvas>();
    return go;
  }
  static engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                                      engine::Vec2 position = {}) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
    engine::Transform* t = go->transform();
    t->SetIsRect(true);
    t->SetSizeDelta(size);
    t->SetAnchoredPosition(position);
    return go;
  }

 private:
  std::unique_ptr<engine::Engine> m_engine;
  std::filesystem::path m_dataDir;
  int m_atlasHandler = 0;
  bool m_contentOpen = false;
};

}  // namespace tesmaru::test
