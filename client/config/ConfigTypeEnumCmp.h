#pragma once
// Equality and hash of ConfigTypeEnum for map keys: by integer value.
#include <cstddef>

#include "client/config/ConfigTypeEnum.h"

namespace tesmaru {

struct ConfigTypeEnumCmp {
  std::size_t operator()(ConfigTypeEnum t) const { return static_cast<std::size_t>(static_cast<int>(t)); }
  bool operator()(ConfigTypeEnum a, ConfigTypeEnum b) const { return static_cast<int>(a) == static_cast<int>(b); }
};

}  // namespace tesmaru
