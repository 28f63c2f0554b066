#pragma once
// Why the mediation waterfall found no advert for an ad unit.
#include <string>

namespace sdk {

struct WaterfallFillFailInfo {
  std::string codeId;
  int code = 0;
  std::string message;
};

}  // namespace sdk
