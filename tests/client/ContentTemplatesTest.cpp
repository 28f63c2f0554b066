// Every template of the packaged content binds with the game's component registry: its
// static check finds nothing, and instantiating it through the game's loader logs no
// binding error, unknown type, or unresolved node, component, sprite or asset reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <regex>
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


// The checks above bind with every registration function of the client; the game binds with
// those its start-up calls. Each function `Register…Components` a client header declares
// must be called by the launcher or by client code other than its own definition, or the
// game meets its types as unknown components the first time a template names them.
struct Registration {
  std::string function;
  std::string header;
};

void PrintTo(const Registration& r, std::ostream* out) { *out << r.function; }

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> SourcesUnder(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::exists(root)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<Registration> ClientRegistrations() {
  std::vector<Registration> found;
  const std::filesystem::path source(TESMARU_SOURCE_DIR);
  const std::regex declaration(R"(void\s+(Register\w*Components)\s*\()");
  for (const auto& file : SourcesUnder(source / "client")) {
    if (file.extension() != ".h") continue;
    const std::string text = ReadFile(file);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration); it != std::sregex_iterator(); ++it)
      found.push_back({(*it)[1].str(), std::filesystem::relative(file, source).string()});
  }
  return found;
}

class ContentLauncherRegistryTest : public ::testing::TestWithParam<Registration> {};

TEST_P(ContentLauncherRegistryTest, IsCalledAtStartUp) {
  const Registration& registration = GetParam();
  const std::filesystem::path source(TESMARU_SOURCE_DIR);
  const std::string own = registration.header.substr(0, registration.header.size() - 2) + ".cpp";
  const std::regex call(registration.function + R"(\s*\()");
  std::vector<std::filesystem::path> callers = SourcesUnder(source / "apps" / "tesmaru");
  for (const auto& file : SourcesUnder(source / "client")) callers.push_back(file);
  for (const auto& file : callers) {
    const std::string relative = std::filesystem::relative(file, source).string();
    if (relative == own || relative == registration.header) continue;
    if (std::regex_search(ReadFile(file), call)) return;
  }
  ADD_FAILURE() << registration.function << " (" << registration.header
                << ") is called neither by the launcher (apps/tesmaru) nor by client start-up code, so the game"
                   " does not know the component types it registers";
}

std::string RegistrationName(const ::testing::TestParamInfo<Registration>& info) { return info.param.function; }

INSTANTIATE_TEST_SUITE_P(Content, ContentLauncherRegistryTest, ::testing::ValuesIn(ClientRegistrations()),
                         RegistrationName);

}  // namespace
}  // namespace tesmaru::test
