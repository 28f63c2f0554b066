#pragma once
// The table of named game arguments ("gameArg").
#include "client/config/ConfigTable.h"
#include "client/config/GameargData.h"

namespace tesmaru {

class GameargConfig : public ConfigTable<GameargData> {
 public:
  GameargConfig() : ConfigTable("gameArg") {}
};

}  // namespace tesmaru
