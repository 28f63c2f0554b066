#pragma once
// The build's packaged content opened through the game's own loader, under a headless
// 1080 × 1920 engine with every component type the game registers, for the content checks.
// Also lists the packaged templates by reading the root manifest and each bundle's catalog,
// and walks a template's string fields. A missing content folder fails (the client suite
// builds the content first, so a skip here would hide a broken build).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/account/LoginView.h"
#include "client/assets/RequestedAssets.h"
#include "client/assets/UPlatform.h"
#include "client/assets/UResources.h"
#include "client/game/GameComponents.h"
#include "client/rewards/CashComponents.h"
#include "client/scenes/SceneComponents.h"
#include "client/ui/UiComponents.h"
#include "client/ui/ViewManager.h"
#include "engine/app/Engine.h"
#include "engine/app/FrontEndFactory.h"
#include "engine/assets/Bundle.h"
#include "engine/assets/BundleManifest.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/EngineComponents.h"
#include "engine/assets/SpriteAtlasAsset.h"
#include "engine/assets/SpriteAtlasRequests.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/TemplateNode.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectLayout.h"
#include "client/rewards/WheelShareComponents.h"

namespace tesmaru::test {

inline std::filesystem::path PackagedContentDir() { return std::filesystem::path(TESMARU_BINARY_DIR) / "content"; }

inline std::string AsciiLowerCopy(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Every component type the game's templates may name: the engine's, and each client
// layer's registration function.
inline void RegisterGameComponentTypes(engine::ComponentRegistry& registry) {
  engine::RegisterEngineComponents(registry);
  RegisterSceneComponents(registry);
  RegisterUiComponents(registry);
  RegisterGameComponents(registry);
  RegisterCashComponents(registry);
  RegisterWheelShareComponents(registry);
  LoginView::Register(registry);
  if (!registry.Contains("ViewManager")) registry.Register<ViewManager>("ViewManager");
}

struct PackagedTemplate {
  std::string assetPath;  // bundle folder (lower case, as the bundle file is named) + asset name
  std::string bundle;
};

inline void PrintTo(const PackagedTemplate& t, std::ostream* out) { *out << t.assetPath; }

// The asset path a loader request for asset `name` of bundle `bundle` uses.
inline std::string AssetPathInBundle(const std::string& bundle, const std::string& name) {
  std::string stem = bundle.substr(0, bundle.size() - std::string(".asset").size());
  if (!name.empty() && name.back() == '@') return stem.substr(0, stem.rfind('/')) + "/" + name;
  return stem + "/" + name;
}

// Every template of every bundle the root manifest lists, sorted by path. Empty when the
// content is missing (the fixture fails on that).
inline std::vector<PackagedTemplate> PackagedTemplates() {
  std::vector<PackagedTemplate> list;
  const std::filesystem::path root = PackagedContentDir();
  auto rootBundle = engine::Bundle::Open((root / "streamingassets").string());
  if (!rootBundle) return list;
  auto manifest = rootBundle->Load<engine::BundleManifest>(engine::BundleManifest::kAssetName);
  if (!manifest) return list;
  for (const std::string& bundlePath : manifest->GetAllAssetBundles()) {
    auto bundle = engine::Bundle::Open((root / bundlePath).string());
    if (!bundle) {
      list.push_back({"<unreadable bundle " + bundlePath + ">", bundlePath});
      continue;
    }
    for (const std::string& name : bundle->GetAllAssetNames())
      if (bundle->TypeOf(name) == engine::AssetType::Template) list.push_back({AssetPathInBundle(bundlePath, name), bundlePath});
  }
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.assetPath < b.assetPath; });
  return list;
}

// Scene templates live under the scene root; their root node stands for the scene.
inline bool IsSceneTemplatePath(const std::string& assetPath) {
  return AsciiLowerCopy(assetPath).rfind(AsciiLowerCopy(std::string(RequestedAssets::kSceneRoot)), 0) == 0;
}

// Calls `visit(nodePath, componentType, field, value)` for every string value in the fields
// of every component of `node` and its children, array elements included.
using StringFieldVisitor =
    std::function<void(const std::string&, const std::string&, const std::string&, const std::string&)>;
inline void ForEachStringField(const engine::TemplateNode& node, const StringFieldVisitor& visit,
                               const std::string& parentPath = "") {
  const std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
  for (const auto& component : node.components) {
    for (auto it = component.fields.begin(); it != component.fields.end(); ++it) {
      if (it->is_string()) visit(path, component.type, it.key(), it->get<std::string>());
      if (it->is_array())
        for (const auto& element : *it)
          if (element.is_string()) visit(path, component.type, it.key(), element.get<std::string>());
    }
  }
  for (const auto& child : node.children) ForEachStringField(child, visit, path);
}

class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path content = PackagedContentDir();
    ASSERT_TRUE(std::filesystem::exists(content / "streamingassets"))
        << "no packaged content in " << content << " (build the tesmaru_content target)";
    engine::RectLayout::Reset();
    engine::FrontEndOptions options;
    options.headless = true;
    options.headlessWidth = 1080;
    options.headlessHeight = 1920;
    m_engine = std::make_unique<engine::Engine>(engine::CreateFrontEnd(options));
    engine::TweenManager::Install(*m_engine);
    RegisterGameComponentTypes(engine::ComponentRegistry::Global());

    m_dir = std::filesystem::temp_directory_path() / ("tesmaru-content-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir / "data");
    engine::Prefs::OpenDefault((m_dir / "prefs.sqlite3").string());
    UResources::Shutdown();
    UPlatform::instance().SetDataDir((m_dir / "data").string());
    UPlatform::instance().SetContentDir(content.string());
    UResources::Init();
    m_atlasHandler = engine::SpriteAtlasRequests::Register(
        [](std::string_view tag, const engine::SpriteAtlasRequests::Callback& callback) {
          callback(UResources::LoadFromAB<engine::SpriteAtlasAsset>(RequestedAssets::AtlasPath(tag)));
        });
  }

  void TearDown() override {
    engine::TweenManager::KillAll();
    m_engine.reset();
    if (m_atlasHandler) engine::SpriteAtlasRequests::Unregister(m_atlasHandler);
    UResources::Shutdown();
    UPlatform::instance().SetDataDir("");
    UPlatform::instance().SetContentDir("");
    if (!m_dir.empty()) {
      engine::Prefs::CloseDefault();
      std::filesystem::remove_all(m_dir);
    }
    engine::RectLayout::Reset();
  }

  engine::Engine& engine() { return *m_engine; }
  void Frame(int n = 1) { m_engine->StepFrames(n, 1.0 / 60.0); }

 private:
  std::unique_ptr<engine::Engine> m_engine;
  std::filesystem::path m_dir;
  int m_atlasHandler = 0;
};

}  // namespace tesmaru::test
