/*
 * Packs generated single-shade sprites into an atlas and checks the result through its two
 * outputs, the JSON description and the RGBA pixels. The JSON says where each sprite went, and the
 * pixels at that place must then show the shade the sprite was made with. Pack returns a variant,
 * so a test first asks which alternative it holds: an Atlas on success, a string on refusal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include <nlohmann/json.hpp>

#include "tools/atlas/AtlasPacker.h"
#include "tools/common/SeededRandom.h"

using tools::atlas::AtlasPacker;

namespace {

// Fills all four channels, alpha included, with the shade, so reading one byte of a pixel is
// enough to tell which sprite it came from.
AtlasPacker::Sprite Solid(const std::string& name, int width, int height, std::uint8_t shade) {
  AtlasPacker::Sprite sprite;
  sprite.name = name;
  sprite.image.width = width;
  sprite.image.height = height;
  sprite.image.rgba.assign(static_cast<std::size_t>(width) * height * 4, shade);
  return sprite;
}

}  // namespace

TEST(AtlasPacker, PlacesEverySpriteApartWithItsOwnPixels) {
  // The fixed seed repeats the same sizes on each run. Shades step by 5 from 10 to 205 for the 40
  // sprites, which keeps them distinct and within a byte.
  tools::SeededRandom random(9);
  std::vector<AtlasPacker::Sprite> sprites;
  for (int i = 0; i < 40; ++i) {
    sprites.push_back(Solid("s" + std::to_string(i), random.Between(4, 180), random.Between(4, 120),
                            static_cast<std::uint8_t>(10 + i * 5)));
  }
  sprites[3].border = {5, 6, 7, 8};
  auto packed = AtlasPacker::Pack(sprites);
  ASSERT_TRUE(std::holds_alternative<AtlasPacker::Atlas>(packed)) << std::get<std::string>(packed);
  const auto& atlas = std::get<AtlasPacker::Atlas>(packed);
  const auto doc = nlohmann::json::parse(atlas.json);
  ASSERT_EQ(doc["sprites"].size(), sprites.size());

  struct Box {
    int x, y, w, h;
  };
  std::vector<Box> boxes;
  for (const auto& entry : doc["sprites"]) {
    const Box box{entry["rect"][0], entry["rect"][1], entry["rect"][2], entry["rect"][3]};
    // The atlas may list sprites in another order than the input, so the number is taken back from
    // the name: "s12" leads to sprites[12].
    const int index = std::stoi(entry["name"].get<std::string>().substr(1));
    EXPECT_EQ(box.w, sprites[index].image.width);
    EXPECT_EQ(box.h, sprites[index].image.height);
    EXPECT_GE(box.x, AtlasPacker::kPadding);
    EXPECT_GE(box.y, AtlasPacker::kPadding);
    EXPECT_LE(box.x + box.w + AtlasPacker::kPadding, atlas.image.width);
    EXPECT_LE(box.y + box.h + AtlasPacker::kPadding, atlas.image.height);
    // The centre and both far corners of the rectangle carry the sprite's own shade.
    for (auto [px, py] : {std::pair{box.x + box.w / 2, box.y + box.h / 2}, std::pair{box.x, box.y},
                          std::pair{box.x + box.w - 1, box.y + box.h - 1}}) {
      EXPECT_EQ(atlas.image.rgba[(static_cast<std::size_t>(py) * atlas.image.width + px) * 4], 10 + index * 5)
          << entry["name"];
    }
    if (index == 3) {
      EXPECT_EQ(entry["border"], nlohmann::json::parse("[5,6,7,8]"));
    }
    // Each box is compared with the earlier ones, which covers each pair once. A gap of kPadding
    // along one axis is enough to count as apart.
    for (const Box& other : boxes) {
      const bool apart = box.x + box.w + AtlasPacker::kPadding <= other.x || other.x + other.w + AtlasPacker::kPadding <= box.x ||
                         box.y + box.h + AtlasPacker::kPadding <= other.y || other.y + other.h + AtlasPacker::kPadding <= box.y;
      EXPECT_TRUE(apart) << entry["name"] << " touches another sprite";
    }
    boxes.push_back(box);
  }
  // Input order does not matter.
  std::reverse(sprites.begin(), sprites.end());
  // Equal JSON and pixels after the reversal mean the packer may not let the caller's order decide
  // placement, nor ties between sprites.
  auto again = AtlasPacker::Pack(sprites);
  ASSERT_TRUE(std::holds_alternative<AtlasPacker::Atlas>(again));
  EXPECT_EQ(std::get<AtlasPacker::Atlas>(again).json, atlas.json);
  EXPECT_EQ(std::get<AtlasPacker::Atlas>(again).image.rgba, atlas.image.rgba);
}

TEST(AtlasPacker, RefusesWhatCannotBeAnAtlas) {
  EXPECT_TRUE(std::holds_alternative<std::string>(AtlasPacker::Pack({})));
  EXPECT_TRUE(std::holds_alternative<std::string>(AtlasPacker::Pack({Solid("a", 4, 4, 1), Solid("a", 5, 5, 1)})));
  // The first test requires kPadding on both sides of a sprite, so one that is already kMaxSize
  // wide has no room left for it.
  EXPECT_TRUE(std::holds_alternative<std::string>(AtlasPacker::Pack({Solid("big", AtlasPacker::kMaxSize, 8, 1)})));
  auto empty = Solid("e", 4, 4, 1);
  // The sprite still claims 4 by 4 pixels but has none of the 64 bytes that size needs.
  empty.image.rgba.clear();
  EXPECT_TRUE(std::holds_alternative<std::string>(AtlasPacker::Pack({empty})));
}
