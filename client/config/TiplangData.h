#pragma once
// A tip text in every language column; glValue() picks the current language's column.
#include <string>

#include "client/config/ConfigDataBase.h"

namespace tesmaru {

class TiplangData : public ConfigDataBase {
 public:
  std::string key;
  std::string value;
  std::string value_tw;
  std::string value_en;
  std::string value_kr;
  std::string value_ru;
  std::string value_fr;

  // The column "value" + the current language's suffix ("value" for Chinese, "value_en"
  // for English); empty when the row has no such column.
  std::string glValue() const;

  void ReadJson(const nlohmann::json& row) override;
  std::any GetField(std::string_view name) const override;
};

}  // namespace tesmaru
