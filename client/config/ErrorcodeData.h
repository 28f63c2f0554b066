#pragma once
// A row of the result-code table (the game shows the server's own text instead).
#include <string>

#include "client/config/ConfigDataBase.h"

namespace tesmaru {

class ErrorcodeData : public ConfigDataBase {
 public:
  std::string code;
  std::string message;
  std::string info;
  int purpose = 0;

  void ReadJson(const nlohmann::json& row) override;
  std::any GetField(std::string_view name) const override;
};

}  // namespace tesmaru
