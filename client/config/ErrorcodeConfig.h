#pragma once
// The table of result codes ("errorCode").
#include "client/config/ConfigTable.h"
#include "client/config/ErrorcodeData.h"

namespace tesmaru {

class ErrorcodeConfig : public ConfigTable<ErrorcodeData> {
 public:
  ErrorcodeConfig() : ConfigTable("errorCode") {}
};

}  // namespace tesmaru
