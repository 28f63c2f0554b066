#pragma once
// The player's 成语本: every idiom of every level won, newest first, each once, kept in
// the preference store (its list "IdiomBook") so that it survives restarts.
#include <string>
#include <vector>

namespace tesmaru {

class IdiomBook {
 public:
  static constexpr const char* kListName = "IdiomBook";

  // Adds the idioms of a level just won (in board order); false when the store refused.
  static bool Add(const std::vector<std::string>& idioms);
  static int Size();
  // Up to `count` idioms from position `offset` (0 = the newest).
  static std::vector<std::string> Items(int offset, int count);
};

}  // namespace tesmaru
