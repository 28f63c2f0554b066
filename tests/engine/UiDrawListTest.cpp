// What a window redraws: the area where two frames' draw lists differ, and textures whose
// new pixels cannot change what was drawn from them.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

// A list of flat quads, one batch each: {x, y, w, h} in pixels, optionally clipped.
struct QuadSpec {
  float x, y, w, h;
  // Null makes the quad flat: List then leaves the batch's texture id and both versions at their
  // defaults.
  const Texture* texture = nullptr;
  std::optional<PixelRect> clip = std::nullopt;
};

// Quad n becomes batch n with four vertices and six indices, so a test can look up a quad's batch
// by its place in the input.
UiDrawList List(const std::vector<QuadSpec>& quads) {
  UiDrawList list;
  for (const QuadSpec& q : quads) {
    UiDrawList::Batch b;
    b.texture = q.texture;
    // The id and versions are copied as they stand now, so a list built before a texture is
    // written keeps the old numbers to compare against.
    if (q.texture) b.textureId = q.texture->id(), b.textureVersion = q.texture->version(),
                   b.textureDrawnVersion = q.texture->drawnVersion();
    if (q.clip) b.clipped = true, b.clip = *q.clip;
    // Both starts must be read before the inserts below. For the third quad they are 8 and 12.
    b.firstVertex = static_cast<int>(list.vertices.size());
    b.vertexCount = 4;
    b.firstIndex = static_cast<int>(list.indices.size());
    b.indexCount = 6;
    const Color32 c{255, 255, 255, 255};
    list.vertices.insert(list.vertices.end(), {{q.x, q.y, c, 0, 0}, {q.x + q.w, q.y, c, 1, 0},
                                               {q.x + q.w, q.y + q.h, c, 1, 1}, {q.x, q.y + q.h, c, 0, 1}});
    // The indices restart at 0 for each quad, so they count from the batch's firstVertex, not from
    // the start of the list.
    list.indices.insert(list.indices.end(), {0, 1, 2, 2, 3, 0});
    list.batches.push_back(b);
  }
  return list;
}

// No value and an empty rect are different answers here: nothing differs, or something differs but
// no visible pixel does.
bool Same(const std::optional<PixelRect>& a, const std::optional<PixelRect>& b) {
  if (a.has_value() != b.has_value()) return false;
  // Both sides agree on having a value by now, so testing a alone guards both dereferences.
  return !a || (a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
}

TEST(UiDrawListTest, TheChangedAreaCoversWhatDiffersAndNothingElse) {
  // The fractions in b show the area growing outward to whole pixels: x runs from 100.5 to 130.5,
  // which gives 100 to 131, a width of 31.
  const QuadSpec bg{0, 0, 540, 960}, a{10, 10, 20, 20}, b{100.5f, 200.25f, 30, 40}, c{400, 800, 10, 10};
  struct Case {
    const char* name;
    UiDrawList shown, next;
    std::optional<PixelRect> expected;
  };
  // When a quad moves, the expected area joins both places: b's right edge goes from 130.5 to
  // 134.5, so the area spans 100 to 135, 35 wide.
  const std::vector<Case> cases = {
      {"the same picture", List({bg, a, b}), List({bg, a, b}), std::nullopt},
      {"one quad moved: its old and new places", List({bg, a, b, c}), List({bg, a, {104.5f, 200.25f, 30, 40}, c}),
       PixelRect{100, 200, 35, 41}},
      {"a quad added in the middle", List({bg, a, c}), List({bg, a, b, c}), PixelRect{100, 200, 31, 41}},
      {"the last quad taken away", List({bg, a, b, c}), List({bg, a, b}), PixelRect{400, 800, 10, 10}},
      {"a clip cuts the area", List({bg, a}), List({bg, a, {0, 500, 540, 100, nullptr, PixelRect{0, 520, 50, 20}}}),
       PixelRect{0, 520, 50, 20}},
      {"a change under an opaque flat quad drawn after it", List({bg, a, {0, 0, 540, 960}}),
       List({bg, {12, 10, 20, 20}, {0, 0, 540, 960}}), PixelRect{}},
      {"a change under a quad that covers only part of it", List({bg, a, {15, 0, 100, 100}}),
       List({bg, {12, 10, 20, 20}, {15, 0, 100, 100}}), PixelRect{10, 10, 22, 20}},
      {"a change outside every clip", List({bg, {0, 0, 10, 10, nullptr, PixelRect{600, 0, 5, 5}}}),
       List({bg, {0, 0, 12, 10, nullptr, PixelRect{600, 0, 5, 5}}}), PixelRect{}},
  };
  for (const Case& t : cases) {
    const std::optional<PixelRect> got = t.next.ChangedArea(t.shown);
    EXPECT_TRUE(Same(got, t.expected)) << t.name << ": got "
                                       << (got ? std::to_string(got->x) + "," + std::to_string(got->y) + " " +
                                                     std::to_string(got->width) + "x" + std::to_string(got->height)
                                               : std::string("nothing"));
    // A hidden change still counts as a different picture, so the cases expecting PixelRect{} need
    // SamePicture to be false.
    EXPECT_EQ(t.next.SamePicture(t.shown), !t.expected.has_value()) << t.name;
  }
}

TEST(UiDrawListTest, AGlyphAddedToFreeSpaceChangesNothingDrawnAndOtherPixelsDo) {
  Texture atlas(64, 64);
  const QuadSpec text{50, 60, 30, 12, &atlas};
  // Must be built before the blits, as it holds the versions they are compared with.
  const UiDrawList before = List({{0, 0, 540, 960}, text});
  // 4 by 4 pixels of 4 bytes, hence the row length of 16 passed to the blits.
  const std::vector<uint8_t> glyph(4 * 4 * 4, 255);
  atlas.BlitIntoFreeSpace(40, 40, 4, 4, glyph.data(), 16);
  EXPECT_NE(atlas.version(), before.batches[1].textureVersion) << "a renderer must upload the new glyph";
  EXPECT_FALSE(List({{0, 0, 540, 960}, text}).ChangedArea(before).has_value());
  // The text quad maps the whole atlas, so an ordinary blit into one corner reports the quad's
  // full width.
  atlas.Blit(0, 0, 4, 4, glyph.data(), 16);
  const auto changed = List({{0, 0, 540, 960}, text}).ChangedArea(before);
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ(changed->x, 50);
  EXPECT_EQ(changed->width, 30);
  const uint64_t drawn = atlas.drawnVersion();
  atlas.SetPixel(3, 3, {1, 2, 3, 4});
  EXPECT_NE(atlas.drawnVersion(), drawn);
  atlas.Resize(128, 64);
  EXPECT_EQ(atlas.drawnVersion(), atlas.version());
}

}  // namespace
}  // namespace engine
