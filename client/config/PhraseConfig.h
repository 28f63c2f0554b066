#pragma once
// The table of puzzles ("phrase").
#include "client/config/ConfigTable.h"
#include "client/config/PhraseData.h"

namespace tesmaru {

class PhraseConfig : public ConfigTable<PhraseData> {
 public:
  PhraseConfig() : ConfigTable("phrase") {}
};

}  // namespace tesmaru
