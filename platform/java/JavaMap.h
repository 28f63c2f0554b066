#pragma once
// A Java string-to-string hash map as the bridge passes it: entries keep the order they
// were first put in, and putting a key again replaces its value in place.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class JavaMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  JavaMap() = default;
  JavaMap(std::initializer_list<Entry> entries);

  // Returns the value the key held before, or an empty text.
  std::string Put(std::string key, std::string value);
  bool ContainsKey(std::string_view key) const;
  // The key's value, or an empty text.
  std::string Get(std::string_view key) const;
  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  const std::vector<Entry>& entries() const { return m_entries; }

  friend bool operator==(const JavaMap&, const JavaMap&) = default;

 private:
  std::vector<Entry> m_entries;
};

}  // namespace platform
