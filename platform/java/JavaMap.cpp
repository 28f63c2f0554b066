/*
 * Stores the map as a vector searched from the front, so insertion order survives and each lookup
 * costs time in proportion to the size.
 */
#include "platform/java/JavaMap.h"

namespace platform {

JavaMap::JavaMap(std::initializer_list<Entry> entries) {
  // Going through Put merges repeated keys: {a,1}, {b,2}, {a,3} becomes a=3, b=2.
  for (const Entry& e : entries) Put(e.first, e.second);
}

std::string JavaMap::Put(std::string key, std::string value) {
  for (Entry& e : m_entries) {
    if (e.first == key) return std::exchange(e.second, std::move(value));
  }
  m_entries.emplace_back(std::move(key), std::move(value));
  return {};
}

bool JavaMap::ContainsKey(std::string_view key) const {
  for (const Entry& e : m_entries)
    if (e.first == key) return true;
  return false;
}

std::string JavaMap::Get(std::string_view key) const {
  for (const Entry& e : m_entries)
    if (e.first == key) return e.second;
  // A key holding an empty text gives the same answer; ContainsKey tells the two apart.
  return {};
}

}  // namespace platform
