// The packaged UI font, with the Latin fallback the engine adds to every font, draws every
// character of every config table value and of every template's texts. Glyphs are looked up
// with SDL2_ttf in the font files themselves; a character neither font provides is reported
// by code point with the places it occurs.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ContentFixture.h"
#include "client/assets/BundleTextAssetProvider.h"
#include "client/config/ConfigManager.h"
#include "client/config/ConfigTypeEnum.h"
#include "client/util/BlackTortoise.h"
#include "engine/assets/FontAsset.h"
#include "engine/assets/ZipArchive.h"

namespace tesmaru::test {
namespace {

constexpr const char* kPackagedFont = "Common/Font/Main";
// The file engine::Font falls back to for Latin letters, digits and symbols.
constexpr const char* kLatinFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A TrueType face opened from bytes with SDL2_ttf; null `face` when unreadable.
class TtfFace {
 public:
  explicit TtfFace(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {
    if (TTF_Init() != 0) return;
    m_init = true;
    if (SDL_RWops* rw = SDL_RWFromConstMem(m_bytes.data(), static_cast<int>(m_bytes.size())))
      face = TTF_OpenFontRW(rw, 1, 16);
  }
  ~TtfFace() {
    if (face) TTF_CloseFont(face);
    if (m_init) TTF_Quit();
  }
  TtfFace(const TtfFace&) = delete;
  TtfFace& operator=(const TtfFace&) = delete;
  bool Provides(char32_t cp) const { return face && TTF_GlyphIsProvided32(face, cp) != 0; }

  TTF_Font* face = nullptr;

 private:
  std::vector<std::uint8_t> m_bytes;
  bool m_init = false;
};

// Decodes UTF-8; a malformed sequence yields U+FFFD so that it shows up in the report.
std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      ok = ok && (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? len : 1;
  }
  return out;
}

// Characters → the places (at most a few per character) where they occur.
class CharacterUses {
 public:
  void Add(const std::string& text, const std::string& where) {
    for (char32_t cp : CodePoints(text)) {
      if (cp < 0x20 || cp == 0x7F) continue;  // line breaks and tabs are layout, not glyphs
      auto& places = m_uses[cp];
      if (places.size() < 3) places.insert(where);
    }
  }
  const std::map<char32_t, std::set<std::string>>& uses() const { return m_uses; }

 private:
  std::map<char32_t, std::set<std::string>> m_uses;
};

void AddStrings(const nlohmann::json& value, const std::string& where, CharacterUses& uses) {
  if (value.is_string()) uses.Add(value.get<std::string>(), where);
  if (value.is_object())
    for (auto it = value.begin(); it != value.end(); ++it) AddStrings(*it, where + "." + it.key(), uses);
  if (value.is_array())
    for (const auto& element : value) AddStrings(element, where, uses);
}

std::string Hex(char32_t cp) {
  std::ostringstream out;
  out << "U+" << std::uppercase << std::hex << static_cast<std::uint32_t>(cp);
  return out.str();
}

// The bytes of the font file that the packaged font asset is read from.
std::vector<std::uint8_t> PackagedFontBytes(std::string* error) {
  const std::string bundlePath = UPlatform::instance().GetDownloadingURL(UResources::GetAssetPath(kPackagedFont), true);
  std::ifstream file(bundlePath, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto zip = engine::ZipArchive::FromBytes(std::move(bytes), error);
  if (!zip) return {};
  auto catalogBytes = zip->Read("bundle.json", error);
  if (!catalogBytes) return {};
  const auto catalog = nlohmann::json::parse(catalogBytes->begin(), catalogBytes->end(), nullptr, false);
  const std::string name = UResources::GetAssetName(kPackagedFont);
  if (catalog.is_object() && catalog.contains("assets"))
    for (const auto& asset : catalog["assets"])
      if (asset.value("name", "") == name) return zip->Read(asset.value("file", ""), error).value_or(std::vector<std::uint8_t>{});
  if (error) *error = "no asset " + name + " in " + bundlePath;
  return {};
}

class ContentFontCoverageTest : public ContentFixture {
 protected:
  // Every character the game may draw: table values and template texts.
  CharacterUses GameTexts() {
    CharacterUses uses;
    BundleTextAssetProvider tables;
    for (ConfigTypeEnum table : {ConfigTypeEnum::Errorcode, ConfigTypeEnum::Gamearg, ConfigTypeEnum::Phrase,
                                 ConfigTypeEnum::Tiplang}) {
      const std::string path = ConfigManager::GetResPathNameByTypeEnum(table);
      auto bytes = tables.LoadBytes(path);
      if (!bytes) {
        ADD_FAILURE() << "table " << path << " is not packaged";
        continue;
      }
      const auto doc = nlohmann::json::parse(BlackTortoise::ByteDecrypt(*bytes), nullptr, false);
      if (!doc.is_object() || !doc.contains("dataList") || !doc["dataList"].is_array()) {
        ADD_FAILURE() << "table " << path << " does not read as {\"dataList\":[...]}";
        continue;
      }
      for (const auto& row : doc["dataList"])
        AddStrings(row, path + " id " + (row.contains("id") ? row["id"].dump() : std::string("?")), uses);
    }
    for (const PackagedTemplate& packaged : PackagedTemplates()) {
      auto tpl = UResources::LoadFromAB<engine::TemplateAsset>(packaged.assetPath);
      if (!tpl) continue;
      ForEachStringField(tpl->root(), [&](const std::string& node, const std::string& type, const std::string& field,
                                          const std::string& value) {
        uses.Add(value, packaged.assetPath + ": " + node + " " + type + "." + field);
      });
    }
    return uses;
  }
};

TEST_F(ContentFontCoverageTest, PackagedFontAndLatinFallbackDrawEveryGameCharacter) {
  auto asset = UResources::LoadFromAB<engine::FontAsset>(kPackagedFont);
  ASSERT_TRUE(asset && asset->font() && asset->font()->valid()) << kPackagedFont << " is not a packaged font";
  std::string error;
  TtfFace main(PackagedFontBytes(&error));
  ASSERT_NE(main.face, nullptr) << kPackagedFont << ": " << error << TTF_GetError();

  std::ifstream latinFile(kLatinFallbackFont, std::ios::binary);
  TtfFace latin(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(latinFile)), std::istreambuf_iterator<char>()));
  ASSERT_NE(latin.face, nullptr) << "no Latin fallback font at " << kLatinFallbackFont;

  const CharacterUses uses = GameTexts();
  ASSERT_GT(uses.uses().size(), 100u) << "too few characters collected: the tables or templates were not read";
  // The idiom table alone holds thousands of ideographs; a CJK character missing from the
  // collected set would mean the collection is broken.
  ASSERT_TRUE(uses.uses().count(U'一')) << "the phrase table's characters were not collected";

  std::ostringstream missing;
  for (const auto& [cp, places] : uses.uses()) {
    if (main.Provides(cp) || latin.Provides(cp)) continue;
    missing << "\n  " << Hex(cp) << " in";
    for (const std::string& place : places) missing << " [" << place << "]";
  }
  EXPECT_EQ(missing.str(), "") << "characters no font draws";
}

// The check itself must be able to fail: characters outside both fonts are found missing.
TEST_F(ContentFontCoverageTest, ReportsACharacterNeitherFontProvides) {
  std::string error;
  TtfFace main(PackagedFontBytes(&error));
  ASSERT_NE(main.face, nullptr) << error;
  EXPECT_TRUE(main.Provides(U'一'));
  for (char32_t cp : {char32_t{0x1F600}, char32_t{0xE000}}) EXPECT_FALSE(main.Provides(cp)) << Hex(cp);
  EXPECT_EQ(CodePoints("a\xE4\xB8\x80\xFF"), (std::vector<char32_t>{U'a', U'一', 0xFFFD}));
}

}  // namespace
}  // namespace tesmaru::test
