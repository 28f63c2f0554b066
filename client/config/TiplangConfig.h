#pragma once
// The table of tip texts ("tipLang").
#include "client/config/ConfigTable.h"
#include "client/config/TiplangData.h"

namespace tesmaru {

class TiplangConfig : public ConfigTable<TiplangData> {
 public:
  TiplangConfig() : ConfigTable("tipLang") {}
};

}  // namespace tesmaru
