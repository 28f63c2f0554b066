/*
 * Converts between content text and placed phrases by splitting on '|' and then on ','. Only the
 * form is checked here: a direction of 9 or a start cell of 99 parses, and PhraseValidator judges
 * the values.
 */
#include "tools/puzzles/PhraseContent.h"

#include <charconv>

#include "tools/text/Utf8.h"

namespace tools::puzzles {
namespace {

// Empty pieces are kept, so "a||b" gives three parts and empty text gives one. Content with a
// trailing '|' therefore fails in Parse, on a last phrase of 1 field.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = text.find(separator, begin);
    parts.push_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return parts;
}

// The whole text must be used up: "12x", " 12" and "+12" fail, while "-1" is read as a number.
bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::variant<std::vector<PlacedPhrase>, std::string> PhraseContent::Parse(std::string_view content) {
  if (content.empty()) return std::string("content is empty");
  std::vector<PlacedPhrase> phrases;
  int number = 0;
  for (std::string_view piece : Split(content, '|')) {
    ++number;
    const std::string where = "phrase " + std::to_string(number);
    const auto fields = Split(piece, ',');
    if (fields.size() != 3) {
      return where + " has " + std::to_string(fields.size()) + " fields, not 3";
    }
    PlacedPhrase phrase;
    if (!ParseInt(fields[0], phrase.direction)) return where + ": direction is not a number";
    if (!ParseInt(fields[1], phrase.startCell)) return where + ": start cell is not a number";
    auto text = text::DecodeUtf8(fields[2]);
    if (!text) return where + ": text is not valid UTF-8";
    if (text->empty()) return where + ": text is empty";
    phrase.text = std::move(*text);
    phrases.push_back(std::move(phrase));
  }
  return phrases;
}

std::string PhraseContent::Format(const std::vector<PlacedPhrase>& phrases) {
  std::string out;
  for (const auto& phrase : phrases) {
    // ToContent writes at least two commas, so out is empty only before the first phrase.
    if (!out.empty()) out.push_back('|');
    out += phrase.ToContent();
  }
  return out;
}

}  // namespace tools::puzzles
