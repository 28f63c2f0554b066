// Every template of the packaged content binds with the game's component registry: its
// static check finds nothing, and instantiating it through the game's loader logs no
// binding error, unknown type, or unresolved node, component, sprite or asset reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "engine/assets/TemplateInstantiator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

namespace tesmaru::test {
namespace {

// Templates whose failures belong to work still under way elsewhere: path → reason.
const std::map<std::string, std::string>& PendingTemplates() {
  static const std::map<std::string, std::string> pending{};
  return pending;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::ostringstream out;
  for (const std::string& line : lines) out << "\n  " << line;
  return out.str();
}

class ContentTemplatesTest : public ContentFixture, public ::testing::WithParamInterface<PackagedTemplate> {};

TEST_P(ContentTemplatesTest, BindsWithTheGameRegistry) {
  const PackagedTemplate& packaged = GetParam();
  if (auto pending = PendingTemplates().find(packaged.assetPath); pending != PendingTemplates().end())
    GTEST_SKIP() << pending->second;
  const bool asScene = IsSceneTemplatePath(packaged.assetPath);

  engine::LogCapture log;
  auto tpl = UResources::LoadFromAB<engine::TemplateAsset>(packaged.assetPath);
  ASSERT_TRUE(tpl);
  ASSERT_FALSE(log.Contains("the file is not in asset bundle")) << packaged.assetPath << " did not load";

  EXPECT_EQ(Joined(engine::TemplateInstantiator::Check(*tpl, engine::ComponentRegistry::Global(), asScene)), "")
      << "static check of " << packaged.assetPath;

  std::vector<std::string> errors;
  std::vector<engine::GameObject*> made;
  if (asScene) {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    ASSERT_NE(scene, nullptr);
    made = engine::TemplateInstantiator::InstantiateScene(*tpl, *scene, UResources::Resolver(), &errors);
  } else {
    made.push_back(engine::TemplateInstantiator::Instantiate(*tpl, nullptr, false, UResources::Resolver(), &errors));
    ASSERT_NE(made.back(), nullptr);
  }
  EXPECT_EQ(Joined(errors), "") << "binding errors of " << packaged.assetPath;

  // Anything the loader or the binder logs while the instance is built and wakes up.
  std::vector<std::string> logged;
  for (const auto& line : log.lines())
    if (line.level == engine::LogLevel::Error && std::find(errors.begin(), errors.end(), line.text) == errors.end())
      logged.push_back(line.text);
  EXPECT_EQ(Joined(logged), "") << "errors logged while instantiating " << packaged.assetPath;

  for (engine::GameObject* go : made)
    if (go) engine::Object::DestroyImmediate(go);
}

std::string CaseName(const ::testing::TestParamInfo<PackagedTemplate>& info) {
  std::string name;
  for (char c : info.param.assetPath) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// An empty list (no content) fails as an uninstantiated suite.
INSTANTIATE_TEST_SUITE_P(Content, ContentTemplatesTest, ::testing::ValuesIn(PackagedTemplates()), CaseName);


}  // namespace
}  // namespace tesmaru::test
