/*
 * Lays sprites out on shelves in one image and describes their places in JSON. Pack checks the
 * input, sorts it, tries growing widths with Shelve until the result is no taller than wide, then
 * copies the pixels and writes the entries. The placements match the sprites by index, so the
 * sprite order must not change between the last Shelve and the copying.
 */
#include "tools/atlas/AtlasPacker.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <nlohmann/json.hpp>

namespace tools::atlas {
namespace {

// Top left corner of the sprite's own pixels, inside its padding.
struct Placement {
  int x = 0;
  int y = 0;
};

// Shelf packing into a fixed width; returns the height used.
int Shelve(const std::vector<AtlasPacker::Sprite>& sprites, int width, std::vector<Placement>& out) {
  out.assign(sprites.size(), {});
  int x = 0, y = 0, shelf = 0;
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const int w = sprites[i].image.width + 2 * AtlasPacker::kPadding;
    const int h = sprites[i].image.height + 2 * AtlasPacker::kPadding;
    // A sprite wider than the whole atlas can never be placed at this width; -1 tells Pack to try
    // the next one.
    if (w > width) return -1;
    if (x + w > width) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    out[i] = {x + AtlasPacker::kPadding, y + AtlasPacker::kPadding};
    x += w;
    shelf = std::max(shelf, h);
  }
  return y + shelf;
}

}  // namespace

std::variant<AtlasPacker::Atlas, std::string> AtlasPacker::Pack(std::vector<Sprite> sprites) {
  if (sprites.empty()) return std::string("an atlas needs at least one sprite");
  std::set<std::string> names;
  long long area = 0;
  for (const auto& sprite : sprites) {
    // Unique names also make the sort order below total, so equal heights cannot end up in a
    // varying order.
    if (!names.insert(sprite.name).second) return "sprite \"" + sprite.name + "\" appears twice";
    if (sprite.image.width <= 0 || sprite.image.height <= 0 ||
        sprite.image.rgba.size() != static_cast<std::size_t>(sprite.image.width) * sprite.image.height * 4) {
      return "sprite \"" + sprite.name + "\" has no pixels";
    }
    area += static_cast<long long>(sprite.image.width + 2 * kPadding) * (sprite.image.height + 2 * kPadding);
  }
  std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) {
    if (a.image.height != b.image.height) return a.image.height > b.image.height;
    return a.name < b.name;
  });

  // The narrowest power-of-two width whose packing is no taller than it is wide.
  std::vector<Placement> placements;
  int width = 64, height = -1;
  // Two 30x30 sprites take 34x34 each with padding. At width 64 the second opens a new shelf and
  // the height becomes 68, which is too tall; at 128 both share one shelf and the height is 34.
  while (width <= kMaxSize) {
    height = Shelve(sprites, width, placements);
    if (height > 0 && height <= width && static_cast<long long>(width) * width >= area) break;
    width *= 2;
  }
  // A width above kMaxSize means the loop ran out without finding a layout.
  if (width > kMaxSize || height <= 0 || height > kMaxSize) return std::string("the sprites do not fit one atlas");

  Atlas atlas;
  atlas.image.width = width;
  atlas.image.height = height;
  atlas.image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const auto& image = sprites[i].image;
    for (int row = 0; row < image.height; ++row) {
      // Rows are copied one by one because the two images differ in width. Pixels outside the
      // sprites keep the zeros set above, so the padding is transparent.
      std::memcpy(&atlas.image.rgba[(static_cast<std::size_t>(placements[i].y + row) * width + placements[i].x) * 4],
                  &image.rgba[static_cast<std::size_t>(row) * image.width * 4], static_cast<std::size_t>(image.width) * 4);
    }
    nlohmann::ordered_json entry;
    entry["name"] = sprites[i].name;
    entry["rect"] = {placements[i].x, placements[i].y, image.width, image.height};
    entry["pivot"] = {sprites[i].pivot[0], sprites[i].pivot[1]};
    entry["border"] = {sprites[i].border[0], sprites[i].border[1], sprites[i].border[2], sprites[i].border[3]};
    list.push_back(std::move(entry));
  }
  // Orders the entries by name, whatever order the packing used.
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return a["name"].template get<std::string>() < b["name"].template get<std::string>();
  });
  nlohmann::ordered_json doc;
  doc["sprites"] = std::move(list);
  atlas.json = doc.dump(1, ' ', false) + "\n";
  return atlas;
}

}  // namespace tools::atlas
