#pragma once
// The raw material of one loaded feed (native) advert: what a card shows.
#include <string>

namespace sdk {

struct FeedAdMaterial {
  std::string codeId;
  std::string title;
  std::string description;
  std::string iconUrl;
};

}  // namespace sdk
