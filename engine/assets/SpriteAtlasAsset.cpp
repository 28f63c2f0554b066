/*
 * Builds an atlas from a JSON sprite list and PNG bytes, then hands out sprites cut from its
 * texture. Parsing is all or nothing: the first bad entry ends it with null and a reason, so a
 * finished atlas holds only frames that passed the checks. Sprites are made from those frames on
 * first request and shared by name afterwards. Once the data is released no sprite is handed out,
 * though the frame table still answers lookups.
 */
#include "engine/assets/SpriteAtlasAsset.h"

#include <nlohmann/json.hpp>

#include "engine/json/BoundedJson.h"

namespace engine {

std::shared_ptr<SpriteAtlasAsset> SpriteAtlasAsset::Parse(std::string name,
                                                          std::string_view text,
                                                          std::span<const std::uint8_t> png,
                                                          std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<SpriteAtlasAsset> {
    if (error) *error = "atlas \"" + name + "\": " + why;
    return nullptr;
  };
  std::string pngError;
  // Decoded when first drawn: atlases are bound to views long before (or without) that.
  auto texture = Texture::FromPngDeferred({png.begin(), png.end()}, &pngError);
  if (!texture) return fail("image: " + pngError);
  texture->name = name;
  nlohmann::json j = ParseBoundedJson(text);
  if (j.is_discarded() || !j.is_object() || !j.contains("sprites") || !j["sprites"].is_array()) {
    return fail("no \"sprites\" list");
  }
  // Wants exactly n numbers. A failure may leave out partly written, so callers must not use it
  // then.
  auto numbers = [](const nlohmann::json& v, std::size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
      if (!v[i].is_number()) return false;
      out[i] = v[i].get<float>();
    }
    return true;
  };
  std::map<std::string, Frame, std::less<>> frames;
  for (const auto& s : j["sprites"]) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      return fail("a sprite has no name");
    }
    Frame f;
    f.name = s["name"].get<std::string>();
    const std::string which = "sprite \"" + f.name + "\": ";
    float r[4];
    if (!s.contains("rect") || !numbers(s["rect"], 4, r)) return fail(which + "no [x, y, w, h] rect");
    f.rect = Rect(r[0], r[1], r[2], r[3]);
    // Touching the far edge is allowed: in an image 100 wide, x 90 with width 10 gives 100 and
    // passes, while x 91 gives 101 and is refused. Zero-sized rects are refused as well.
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > texture->width() ||
        r[1] + r[3] > texture->height()) {
      return fail(which + "rect leaves the " + std::to_string(texture->width()) + "x" +
                  std::to_string(texture->height()) + " image");
    }
    // Optional: without it the frame keeps its default centre pivot, and without "border" its
    // borders stay 0.
    if (s.contains("pivot")) {
      float p[2];
      if (!numbers(s["pivot"], 2, p)) return fail(which + "pivot is not [x, y]");
      f.pivot = {p[0], p[1]};
    }
    if (s.contains("border")) {
      float b[4];
      if (!numbers(s["border"], 4, b)) return fail(which + "border is not [l, t, r, b]");
      // Opposite borders may meet but not overlap: on a sprite 20 wide, left 12 and right 8 pass,
      // left 12 and right 9 do not.
      if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0 || b[0] + b[2] > r[2] || b[1] + b[3] > r[3]) {
        return fail(which + "border is larger than the sprite");
      }
      f.borderLeft = b[0];
      f.borderTop = b[1];
      f.borderRight = b[2];
      f.borderBottom = b[3];
    }
    // emplace keeps the existing entry when the name is taken, so a duplicate shows up as false
    // and fails the whole atlas.
    if (!frames.emplace(f.name, f).second) return fail(which + "named twice");
  }
  return std::make_shared<SpriteAtlasAsset>(std::move(name), std::move(texture), std::move(frames));
}

// The pointer leads into the frame map, so it is good only while the atlas lives.
const SpriteAtlasAsset::Frame* SpriteAtlasAsset::FindFrame(std::string_view sprite) const {
  auto it = m_frames.find(sprite);
  return it == m_frames.end() ? nullptr : &it->second;
}

// The texture is tested before the cache, so an unloaded atlas gives null whatever was made
// earlier. Sprites already handed out are shared and live on with their holders.
std::shared_ptr<Sprite> SpriteAtlasAsset::GetSprite(std::string_view sprite) {
  if (!m_texture) return nullptr;
  if (auto it = m_sprites.find(sprite); it != m_sprites.end()) return it->second;
  const Frame* f = FindFrame(sprite);
  if (!f) return nullptr;
  // Frames hold floats but sprites take whole pixels; the casts drop fractions, so 12.9 becomes
  // 12.
  auto s = std::make_shared<Sprite>(m_texture, static_cast<int>(f->rect.x),
                                    static_cast<int>(f->rect.y), static_cast<int>(f->rect.width),
                                    static_cast<int>(f->rect.height), f->name);
  s->borderLeft = static_cast<int>(f->borderLeft);
  s->borderTop = static_cast<int>(f->borderTop);
  s->borderRight = static_cast<int>(f->borderRight);
  s->borderBottom = static_cast<int>(f->borderBottom);
  m_sprites.emplace(f->name, s);
  return s;
}

}  // namespace engine
