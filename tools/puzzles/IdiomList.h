#pragma once
// The idiom list the puzzles are made from: "word<TAB>pinyin" lines, as extracted from
// CC-CEDICT. Only four-character words of CJK ideographs can go on the board.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tools::puzzles {

class IdiomList {
 public:
  struct Entry {
    std::u32string word;
    std::string pinyin;
  };

  // Entries in file order, or a message naming the first bad line. Blank lines and lines
  // starting with '#' are skipped; a word seen twice keeps its first entry.
  static std::variant<IdiomList, std::string> Parse(std::string_view text);

  static bool IsBoardIdiom(std::u32string_view word);

  const std::vector<Entry>& entries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
};

}  // namespace tools::puzzles
