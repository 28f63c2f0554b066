// JSON from outside is refused past a nesting depth before anything recurses on it: the
// depth scan itself, the bounded parse, and the readers of templates, manifests and atlases
// fed documents nested far beyond any real one.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/BundleManifest.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/json/BoundedJson.h"

using namespace engine;

namespace {

std::string Nested(int levels, const std::string& open = "[", const std::string& close = "]") {
  std::string text;
  text.reserve(levels * (open.size() + close.size()));
  for (int i = 0; i < levels; ++i) text += open;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

// A template whose root has one child, which has one child, and so on `levels` times.
std::string NestedTemplate(int levels) {
  std::string text = R"({"format": 1, "name": "Root")";
  for (int i = 0; i < levels; ++i) text += R"(, "children": [{"name": "N")";
  for (int i = 0; i < levels; ++i) text += "}]";
  return text + "}";
}

}  // namespace

TEST(BoundedJson, DepthScanCountsOnlyStructureOutsideStrings) {
  struct Case {
    std::string text;
    int depth;
  };
  const Case cases[] = {
      {"42", 0},
      {"[]", 1},
      {R"({"a": [1, {"b": []}]})", 4},
      {R"(["[[[[", "\"[[[", {}])", 2},
      {R"({"a": "}}}}]]]"})", 1},
      {"]]]][", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonNestingDepth(c.text), c.depth) << c.text;
}

TEST(BoundedJson, ParsesUpToTheLimitAndRefusesBeyondIt) {
  bool tooDeep = true;
  EXPECT_FALSE(ParseBoundedJson(Nested(kMaxJsonDepth), &tooDeep).is_discarded());
  EXPECT_FALSE(tooDeep);
  // 150,000 levels in 300 kB: parsing and then copying or dumping this is what overflowed.
  for (const std::string& deep : {Nested(kMaxJsonDepth + 1), Nested(150000),
                                  Nested(150000, R"({"a":)", "}")}) {
    tooDeep = false;
    EXPECT_TRUE(ParseBoundedJson(deep, &tooDeep).is_discarded());
    EXPECT_TRUE(tooDeep);
  }
  tooDeep = true;
  EXPECT_TRUE(ParseBoundedJson("[1, 2", &tooDeep).is_discarded());
  EXPECT_FALSE(tooDeep) << "broken JSON is not a depth refusal";
}

TEST(BoundedJson, TemplatesManifestsNestedTooDeeplyAreRefusedWithAReason) {
  std::string error;
  EXPECT_TRUE(TemplateAsset::Parse("Ok", NestedTemplate(20), &error)) << error;
  for (int levels : {33, 100000}) {
    error.clear();
    EXPECT_FALSE(TemplateAsset::Parse("Deep", NestedTemplate(levels), &error)) << levels;
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
  }
  error.clear();
  EXPECT_FALSE(BundleManifest::Parse(R"({"format": 1, "bundles": {"a.asset": )" + Nested(100000) + "}}", &error));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}
