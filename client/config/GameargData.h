#pragma once
// A named game argument; `arg` is its value as text, parsed by the reader.
#include <string>

#include "client/config/ConfigDataBase.h"

namespace tesmaru {

class GameargData : public ConfigDataBase {
 public:
  std::string name;
  std::string arg;

  void ReadJson(const nlohmann::json& row) override;
  std::any GetField(std::string_view name) const override;
};

}  // namespace tesmaru
