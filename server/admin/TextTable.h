#pragma once
// A plain-text table with aligned columns, for the admin tool. Wide (CJK) characters
// count as two columns; control characters (a player's nickname may carry terminal escape
// sequences) are shown as '?'.
#include <ostream>
#include <string>
#include <vector>

namespace server {

class TextTable {
 public:
  explicit TextTable(std::vector<std::string> header) { m_rows.push_back(std::move(header)); }
  void Add(std::vector<std::string> row);
  void Print(std::ostream& out) const;

  // Terminal columns a UTF-8 text takes.
  static std::size_t Width(const std::string& text);

 private:
  std::vector<std::vector<std::string>> m_rows;
};

}  // namespace server
