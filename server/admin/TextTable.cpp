/*
 * Collects rows of cells and prints them in columns, measured in terminal columns, not bytes. The
 * header is simply the first row.
 */
#include "server/admin/TextTable.h"

#include <algorithm>

namespace server {

std::size_t TextTable::Width(const std::string& text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length. "é" has two bytes and takes one column; "中" has
    // three, decodes to 0x4E2D and takes two.
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    unsigned cp = c;
    if (len == 3 && i + 2 < text.size())
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    width += (len >= 3 && cp >= 0x1100) || len == 4 ? 2 : 1;
    i += len;
  }
  return width;
}

void TextTable::Add(std::vector<std::string> row) {
  // Bytes from 0x80 up are kept, so UTF-8 text survives.
  for (auto& cell : row)
    for (char& c : cell)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  m_rows.push_back(std::move(row));
}

void TextTable::Print(std::ostream& out) const {
  std::vector<std::size_t> widths;
  for (const auto& row : m_rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  }
  for (const auto& row : m_rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // Pads to the column's width plus two: width 8 and a cell of 3 give 7 spaces. The last cell
      // gets none.
      if (i + 1 < row.size()) line += std::string(widths[i] - Width(row[i]) + 2, ' ');
    }
    out << line << '\n';
  }
}

}  // namespace server
