#pragma once
// Typed shortcuts over ConfigManager for the four tables, and the table descriptions.
#include <unordered_map>

#include "client/config/ConfigInfo.h"
#include "client/config/ConfigTypeEnum.h"
#include "client/config/ConfigTypeEnumCmp.h"
#include "client/config/ErrorcodeData.h"
#include "client/config/GameargData.h"
#include "client/config/PhraseData.h"
#include "client/config/TiplangData.h"

namespace tesmaru {

class ConfigUtility {
 public:
  // None (and a "not find" log) when the table lacks the id.
  static const ErrorcodeData* GetErrorcodeData(int id);
  static const GameargData* GetGameargData(int id);
  static const PhraseData* GetPhraseData(int id);
  static const TiplangData* GetTiplangData(int id);

  static const ConfigInfo& GetConfigInfoByType(ConfigTypeEnum t);

  using ConfigInfoMap = std::unordered_map<ConfigTypeEnum, ConfigInfo, ConfigTypeEnumCmp, ConfigTypeEnumCmp>;
  static const ConfigInfoMap& s_configInfoDic();
};

}  // namespace tesmaru
