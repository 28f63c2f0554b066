#pragma once
// The one way every table class builds its map: {"dataList":[rows…]}, rows in file order;
// id -1 is skipped silently, a repeated id is skipped with "chart <name> contains repeat
// id:<id>", and the first row with an id wins.
#include <string>
#include <vector>

#include "client/config/ConfigBase.h"

namespace tesmaru {

template <typename Row>
class ConfigTable : public ConfigBase {
 public:
  std::vector<Row> dataList;

  void InitConfigDic(std::string_view str, ConfigRowMap& dic) override;

 protected:
  explicit ConfigTable(std::string_view chartName) : m_chartName(chartName) {}

 private:
  std::string_view m_chartName;
};

}  // namespace tesmaru
