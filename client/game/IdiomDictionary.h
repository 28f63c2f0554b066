#pragma once
// The idioms of the game's content with their pinyin: the text asset
// "Chinese/Idioms/IdiomList" (one "idiom<TAB>pinyin" line each, tones as digits, as the
// puzzles were made from), read once on first use. Pinyin is shown with tone marks.
#include <string>
#include <string_view>
#include <unordered_map>

namespace tesmaru {

class IdiomDictionary {
 public:
  static constexpr const char* kAssetPath = "Chinese/Idioms/IdiomList";

  static IdiomDictionary& instance();

  // The pinyin of `idiom` with tone marks ("huà lóng diǎn jīng"); empty when the list has
  // no such idiom (or could not be read).
  std::string Pinyin(std::string_view idiom);
  // Replaces the list with `text` (the asset's format); for tests.
  void Load(std::string_view text);
  void Clear();

  // One numbered syllable ("long2", "lu:4", "nu:3", "de5") written with its tone mark
  // ("lóng", "lǜ", "nǚ", "de"); anything else comes back as it is.
  static std::string MarkSyllable(std::string_view syllable);
  // Every syllable of a space-separated line marked.
  static std::string MarkPinyin(std::string_view numbered);

 private:
  void EnsureLoaded();

  bool m_loaded = false;
  std::unordered_map<std::string, std::string> m_pinyin;  // idiom → numbered pinyin
};

}  // namespace tesmaru
