#include "client/game/IdiomBook.h"

#include "engine/prefs/Prefs.h"

namespace tesmaru {

bool IdiomBook::Add(const std::vector<std::string>& idioms) {
  // The last one added is the newest; the board's first idiom should head the book.
  return engine::Prefs::Default().AddToList(kListName, std::vector<std::string>(idioms.rbegin(), idioms.rend()));
}

int IdiomBook::Size() { return engine::Prefs::Default().ListSize(kListName); }

std::vector<std::string> IdiomBook::Items(int offset, int count) {
  return engine::Prefs::Default().ListItems(kListName, offset, count);
}

}  // namespace tesmaru
