/*
 * Turns the list text into entries line by line, stopping at the first malformed line.
 */
#include "tools/puzzles/IdiomList.h"

#include <algorithm>
#include <set>

#include "tools/text/Utf8.h"

namespace tools::puzzles {

bool IdiomList::IsBoardIdiom(std::u32string_view word) {
  return word.size() == 4 && std::all_of(word.begin(), word.end(), text::IsBoardIdeograph);
}

std::variant<IdiomList, std::string> IdiomList::Parse(std::string_view text) {
  IdiomList list;
  std::set<std::u32string> seen;
  std::size_t begin = 0;
  int lineNumber = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    // A last line without a newline puts begin one past the size, which ends the loop.
    begin = end + 1;
    // Skipped lines count too, so the number in a message matches the file.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::string where = "line " + std::to_string(lineNumber);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return where + ": no tab between word and pinyin";
    auto word = text::DecodeUtf8(line.substr(0, tab));
    if (!word) return where + ": the word is not valid UTF-8";
    if (!IsBoardIdiom(*word)) return where + ": the word is not four CJK ideographs";
    // The set receives a copy of the word, so moving it into the entry below leaves the repeat
    // check intact.
    if (!seen.insert(*word).second) continue;
    list.m_entries.push_back({std::move(*word), std::string(line.substr(tab + 1))});
  }
  return list;
}

}  // namespace tools::puzzles
