#pragma once
// One puzzle: its phrases joined by '|' (`content`) and its slat count.
#include <string>

#include "client/config/ConfigDataBase.h"

namespace tesmaru {

class PhraseData : public ConfigDataBase {
 public:
  std::string content;
  int slatNum = 0;

  void ReadJson(const nlohmann::json& row) override;
  std::any GetField(std::string_view name) const override;
};

}  // namespace tesmaru
