/*
 * Looks up an idiom's pinyin and turns tone digits into tone marks. Pinyin loads the list on first
 * use through EnsureLoaded and Load, which keep the text in its numbered form; the marks are made
 * anew at each lookup. MarkPinyin splits the line into syllables, and MarkSyllable finds the vowel
 * to mark and writes it from a table. The m_loaded flag means that loading was tried, not that it
 * succeeded, and Clear resets it.
 */
#include "client/game/IdiomDictionary.h"

#include <array>
#include <memory>

#include "client/assets/UResources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"

namespace tesmaru {

namespace {

// The vowel that carries the mark, by the usual rule: a or e when present, the o of "ou",
// otherwise the last vowel.
std::size_t MarkedVowel(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == 'a' || s[i] == 'e' || s[i] == 'A' || s[i] == 'E') return i;
  if (const std::size_t ou = s.find("ou"); ou != std::string::npos) return ou;
  // Searching from the end puts the mark on the u of "liu" and on the i of "gui".
  for (std::size_t i = s.size(); i-- > 0;) {
    const char c = s[i];
    if (c == 'i' || c == 'o' || c == 'u' || c == 'v' || c == 'I' || c == 'O' || c == 'U' || c == 'V') return i;
  }
  // A syllable without a vowel has no place for a mark: "m2" comes out as "m".
  return std::string::npos;
}

// The vowel with tone `tone` (1..4, or 0 for none) as UTF-8; 'v' stands for ü.
std::string WithTone(char vowel, int tone) {
  static const std::array<std::array<const char*, 5>, 12> kTable = {{
      {"a", "ā", "á", "ǎ", "à"}, {"e", "ē", "é", "ě", "è"}, {"i", "ī", "í", "ǐ", "ì"},
      {"o", "ō", "ó", "ǒ", "ò"}, {"u", "ū", "ú", "ǔ", "ù"}, {"ü", "ǖ", "ǘ", "ǚ", "ǜ"},
      {"A", "Ā", "Á", "Ǎ", "À"}, {"E", "Ē", "É", "Ě", "È"}, {"I", "Ī", "Í", "Ǐ", "Ì"},
      {"O", "Ō", "Ó", "Ǒ", "Ò"}, {"U", "Ū", "Ú", "Ǔ", "Ù"}, {"Ü", "Ǖ", "Ǘ", "Ǚ", "Ǜ"},
  }};
  // The position found here is the row in kTable, so both must keep the same order; 'v' at 5 picks
  // the ü row. The tone is the column, with the plain letter in column 0.
  static constexpr std::string_view kVowels = "aeiouvAEIOUV";
  const std::size_t row = kVowels.find(vowel);
  if (row == std::string_view::npos) return std::string(1, vowel);
  return kTable[row][static_cast<std::size_t>(tone)];
}

}  // namespace

IdiomDictionary& IdiomDictionary::instance() {
  static IdiomDictionary dictionary;
  return dictionary;
}

std::string IdiomDictionary::MarkSyllable(std::string_view syllable) {
  if (syllable.empty()) return {};
  const char last = syllable.back();
  // Without a final tone digit the text is returned untouched, a "u:" in it included.
  if (last < '1' || last > '5') return std::string(syllable);
  int tone = last - '0';
  // 5 is the neutral tone, written without a mark, so it shares column 0.
  if (tone == 5) tone = 0;
  // CC-CEDICT writes ü as "u:" (and some lists as "v").
  std::string letters;
  const std::string_view body = syllable.substr(0, syllable.size() - 1);
  for (std::size_t i = 0; i < body.size(); ++i) {
    // Folding the two characters into one lets a vowel be a single char, so that the index from
    // MarkedVowel fits the loop below. "lu:4" becomes "lv" with the mark at 1 and comes out as
    // "lǜ".
    if ((body[i] == 'u' || body[i] == 'U') && i + 1 < body.size() && body[i + 1] == ':') {
      letters += body[i] == 'u' ? 'v' : 'V';
      ++i;
    } else {
      letters += body[i];
    }
  }
  const std::size_t at = tone == 0 ? std::string::npos : MarkedVowel(letters);
  std::string out;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const char c = letters[i];
    if (i == at) {
      out += WithTone(c, tone);
    } else if (c == 'v' || c == 'V') {
      // A ü that does not carry the mark must still be turned back from 'v': in "lu:e4" the e is
      // marked, giving "lüè".
      out += WithTone(c, 0);
    } else {
      out += c;
    }
  }
  return out;
}

std::string IdiomDictionary::MarkPinyin(std::string_view numbered) {
  std::string out;
  std::size_t start = 0;
  while (start <= numbered.size()) {
    const std::size_t space = numbered.find(' ', start);
    const std::string_view word =
        numbered.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
    // Repeated, leading or trailing spaces give empty words; skipping them leaves single spaces
    // between syllables.
    if (!word.empty()) {
      if (!out.empty()) out += ' ';
      out += MarkSyllable(word);
    }
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return out;
}

void IdiomDictionary::Load(std::string_view text) {
  m_pinyin.clear();
  // Set here as well as in EnsureLoaded, so that a text passed in directly is not replaced by the
  // asset at the next lookup.
  m_loaded = true;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Lines without a tab, or with nothing before it, are dropped. For an idiom listed twice
    // emplace keeps the first entry.
    if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos && tab > 0) {
      m_pinyin.emplace(std::string(line.substr(0, tab)), std::string(line.substr(tab + 1)));
    }
    start = end + 1;
  }
}

void IdiomDictionary::Clear() {
  m_pinyin.clear();
  m_loaded = false;
}

void IdiomDictionary::EnsureLoaded() {
  if (m_loaded) return;
  std::shared_ptr<engine::TextAsset> asset;
  try {
    asset = UResources::LoadFromAB<engine::TextAsset>(kAssetPath);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("IdiomDictionary: ") + e.what());
  }
  if (!asset) {
    // Nothing to show pinyin from; the idioms are still shown (and tried again next run).
    engine::Log::Warning(std::string("IdiomDictionary: no idiom list at ") + kAssetPath);
    // Counts as loaded although the list is empty; otherwise each row filled in the book view
    // would try the asset and warn again.
    m_loaded = true;
    return;
  }
  Load(asset->text());
}

std::string IdiomDictionary::Pinyin(std::string_view idiom) {
  EnsureLoaded();
  const auto it = m_pinyin.find(std::string(idiom));
  return it == m_pinyin.end() ? std::string() : MarkPinyin(it->second);
}

}  // namespace tesmaru
