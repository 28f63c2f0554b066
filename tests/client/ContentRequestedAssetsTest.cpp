// Every asset path the client requests is in the packaged bundles: the fixed paths of
// RequestedAssets, the atlases the templates' sprite references are served from, and the
// asset paths the templates name in their fields (button sounds, cell templates). Each one is
// loaded through UResources from the build's content. A source scan keeps the list whole:
// a content path written into the client's code must be one the list knows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ContentFixture.h"
#include "engine/assets/AssetType.h"
#include "engine/assets/SpriteAtlasAsset.h"
#include "engine/core/Log.h"

namespace tesmaru::test {
namespace {

// The top content folders: a string starting with one of these names an asset.
const std::vector<std::string>& ContentRoots() {
  static const std::vector<std::string> roots{"UI/", "Common/", "Chinese/", std::string(RequestedAssets::kSceneRoot)};
  return roots;
}

bool NamesContent(const std::string& text) {
  for (const std::string& root : ContentRoots())
    if (text.rfind(root, 0) == 0) return true;
  return false;
}

std::string ErrorsOf(const engine::LogCapture& log) {
  std::string out;
  for (const auto& line : log.lines())
    if (line.level == engine::LogLevel::Error) out += "\n  " + line.text;
  return out;
}

class ContentRequestedAssetsTest : public ContentFixture {};

TEST_F(ContentRequestedAssetsTest, EveryListedPathLoadsWithItsType) {
  const std::vector<RequestedAssets::Entry> entries = RequestedAssets::All();
  ASSERT_FALSE(entries.empty());
  for (const RequestedAssets::Entry& entry : entries) {
    SCOPED_TRACE(entry.path + " requested by " + entry.requester);
    engine::LogCapture log;
    std::shared_ptr<engine::Asset> asset = UResources::LoadFromAB(entry.path, entry.type);
    EXPECT_TRUE(asset) << "not a " << engine::AssetTypeName(entry.type) << " asset";
    EXPECT_EQ(ErrorsOf(log), "");
  }
}

// Atlas tags and named asset paths of every packaged template, with where they occur.
struct TemplateRequests {
  std::map<std::string, std::set<std::string>> sprites;  // atlas tag → "sprite (template node)"
  std::map<std::string, std::string> assets;             // asset path → first place it occurs
};

TemplateRequests CollectTemplateRequests() {
  TemplateRequests requests;
  for (const PackagedTemplate& packaged : PackagedTemplates()) {
    auto tpl = UResources::LoadFromAB<engine::TemplateAsset>(packaged.assetPath);
    if (!tpl) continue;
    ForEachStringField(tpl->root(), [&](const std::string& node, const std::string& type, const std::string& field,
                                        const std::string& value) {
      const std::string where = packaged.assetPath + ": " + node + " " + type + "." + field;
      if (const auto bar = value.find('|'); bar != std::string::npos && value.find('/') == std::string::npos) {
        requests.sprites[value.substr(0, bar)].insert(value.substr(bar + 1) + " (" + where + ")");
      } else if (NamesContent(value)) {
        requests.assets.emplace(value, where);
      }
    });
  }
  return requests;
}

TEST_F(ContentRequestedAssetsTest, EveryAtlasAndSpriteTheTemplatesNameIsPackaged) {
  const TemplateRequests requests = CollectTemplateRequests();
  ASSERT_FALSE(requests.sprites.empty()) << "no sprite references found in the packaged templates";
  for (const auto& [tag, uses] : requests.sprites) {
    SCOPED_TRACE("atlas " + RequestedAssets::AtlasPath(tag));
    engine::LogCapture log;
    auto atlas = UResources::LoadFromAB<engine::SpriteAtlasAsset>(RequestedAssets::AtlasPath(tag));
    EXPECT_EQ(ErrorsOf(log), "");
    if (!atlas) {
      ADD_FAILURE() << "missing, used by " << *uses.begin();
      continue;
    }
    for (const std::string& use : uses) {
      const std::string sprite = use.substr(0, use.find(" ("));
      EXPECT_NE(atlas->FindFrame(sprite), nullptr) << "no sprite " << use;
    }
  }
}

TEST_F(ContentRequestedAssetsTest, EveryAssetPathTheTemplatesNameLoads) {
  const TemplateRequests requests = CollectTemplateRequests();
  for (const auto& [path, where] : requests.assets) {
    engine::LogCapture log;
    std::shared_ptr<engine::Asset> asset;
    try {
      asset = UResources::Resolver().asset(path);
    } catch (const std::exception& e) {
      ADD_FAILURE() << path << " (" << where << "): " << e.what();
      continue;
    }
    EXPECT_TRUE(asset) << path << " (" << where << ") is not in the packaged bundles" << ErrorsOf(log);
  }
}

// Client sources, comments stripped, and the string literals in them that name content.
std::vector<std::pair<std::string, std::string>> ContentLiteralsInClientSources() {
  std::vector<std::pair<std::string, std::string>> found;  // literal, file:line
  const std::filesystem::path root = std::filesystem::path(TESMARU_SOURCE_DIR) / "client";
  const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
    const std::string ext = file.path().extension().string();
    if (!file.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(file.path());
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      const auto first = line.find_first_not_of(" \t");
      if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
      if (const auto comment = line.find(" // "); comment != std::string::npos) line.resize(comment);
      for (auto it = std::sregex_iterator(line.begin(), line.end(), literal); it != std::sregex_iterator(); ++it) {
        const std::string text = (*it)[1].str();
        if (NamesContent(text) || text == "Chinese")
          found.emplace_back(text, std::filesystem::relative(file.path(), TESMARU_SOURCE_DIR).string() + ":" +
                                       std::to_string(number));
      }
    }
  }
  return found;
}

TEST(ContentRequestedAssetsSourceTest, EveryContentPathInTheClientCodeIsListed) {
  std::vector<std::string> known;
  for (const RequestedAssets::Entry& entry : RequestedAssets::All()) known.push_back(entry.path);
  const auto covered = [&known](const std::string& literal) {
    for (const std::string& path : known)
      if (path.rfind(literal, 0) == 0) return true;  // the path itself, or the prefix it is built from
    return literal == RequestedAssets::kAtlasRoot;
  };
  const auto literals = ContentLiteralsInClientSources();
  ASSERT_FALSE(literals.empty()) << "the scan found none of the client's asset paths";
  for (const auto& [literal, where] : literals)
    EXPECT_TRUE(covered(literal)) << where << ": \"" << literal
                                  << "\" names content the client may request but RequestedAssets does not list";
}

}  // namespace
}  // namespace tesmaru::test
