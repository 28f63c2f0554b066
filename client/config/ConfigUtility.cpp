/*
 * Ties each table kind to its asset name and factory, and gives typed access to the rows. The row
 * getters pass the kind and id to the ConfigManager singleton, while the table descriptions are a
 * separate path, looked up by kind alone.
 */
#include "client/config/ConfigUtility.h"

#include "client/config/ConfigManager.h"
#include "client/config/ErrorcodeConfig.h"
#include "client/config/GameargConfig.h"
#include "client/config/PhraseConfig.h"
#include "client/config/TiplangConfig.h"

namespace tesmaru {

namespace {

// Each call returns a new table owned by the caller; the common return type lets the factories of
// different tables sit in one map.
template <typename Table>
std::unique_ptr<ConfigBase> Make() {
  return std::make_unique<Table>();
}

}  // namespace

const ConfigUtility::ConfigInfoMap& ConfigUtility::s_configInfoDic() {
  static const ConfigInfoMap map = [] {
    ConfigInfoMap m;
    m.emplace(ConfigTypeEnum::Errorcode, ConfigInfo("errorCode", &Make<ErrorcodeConfig>));
    m.emplace(ConfigTypeEnum::Gamearg, ConfigInfo("gameArg", &Make<GameargConfig>));
    m.emplace(ConfigTypeEnum::Phrase, ConfigInfo("phrase", &Make<PhraseConfig>));
    m.emplace(ConfigTypeEnum::Tiplang, ConfigInfo("tipLang", &Make<TiplangConfig>));
    return m;
  }();
  return map;
}

// Throws std::out_of_range for a kind that has no entry in the map, so a new enum value needs one
// there.
const ConfigInfo& ConfigUtility::GetConfigInfoByType(ConfigTypeEnum t) { return s_configInfoDic().at(t); }

const ErrorcodeData* ConfigUtility::GetErrorcodeData(int id) {
  return ConfigManager::instance().GetConfig<ErrorcodeData>(ConfigTypeEnum::Errorcode, id);
}
const GameargData* ConfigUtility::GetGameargData(int id) {
  return ConfigManager::instance().GetConfig<GameargData>(ConfigTypeEnum::Gamearg, id);
}
const PhraseData* ConfigUtility::GetPhraseData(int id) {
  return ConfigManager::instance().GetConfig<PhraseData>(ConfigTypeEnum::Phrase, id);
}
const TiplangData* ConfigUtility::GetTiplangData(int id) {
  return ConfigManager::instance().GetConfig<TiplangData>(ConfigTypeEnum::Tiplang, id);
}

}  // namespace tesmaru
