/*
 * Turns a table kind into rows in stages: the kind gives a path, the provider gives the bytes, and
 * Parse decodes them and has the kind's table class fill a row map kept under that kind. Lookups
 * load on demand through GetConfigDicByType, so a kind that failed is tried again at the next
 * lookup. The global data sits in a separate static map, which Clear leaves alone.
 */
#include "client/config/ConfigManager.h"

#include <exception>
#include <stdexcept>

#include "client/assets/BundleTextAssetProvider.h"
#include "client/config/ConfigUtility.h"
#include "client/util/BlackTortoise.h"
#include "engine/core/Log.h"

namespace tesmaru {

void ConfigManager::Init() { PreLoadConfigs(); }

void ConfigManager::PreLoadConfigs() {
  for (ConfigTypeEnum kind : s_preloadConfigTypeList) {
    if (!IsLoaded(kind)) LoadConfig(kind);
  }
}

void ConfigManager::Clear() { m_configs.clear(); }

std::string ConfigManager::GetResPathNameByTypeEnum(ConfigTypeEnum typeEnum) {
  return std::string("Chinese") + "/Config/" + ConfigUtility::GetConfigInfoByType(typeEnum).fileName;
}

void ConfigManager::LoadConfig(ConfigTypeEnum configType) {
  try {
    const std::string path = GetResPathNameByTypeEnum(configType);
    // Created only when a load finds no provider, so one set beforehand is used instead.
    if (!m_provider) m_provider = std::make_shared<BundleTextAssetProvider>();
    auto bytes = m_provider->LoadBytes(path);
    if (!bytes) throw std::runtime_error("text asset " + path + " not found");
    Parse(*bytes, configType);
  } catch (const std::exception& e) {
    // Errors thrown by Parse also end here, so one bad table does not stop the preload loop.
    engine::Log::Error("Name:" + std::string(ConfigTypeName(configType)) + " load failed, for:" + e.what());
  }
}

void ConfigManager::Parse(std::span<const std::uint8_t> textAsset, ConfigTypeEnum configType) {
  if (IsLoaded(configType)) return;
  const std::string text = BlackTortoise::ByteDecrypt(textAsset);
  std::unique_ptr<ConfigBase> table = ConfigUtility::GetConfigInfoByType(configType).configType();
  // Filled outside m_configs, so a throw while reading rows leaves no partial table that IsLoaded
  // would report as loaded.
  ConfigRowMap rows;
  table->InitConfigDic(text, rows);
  m_configs.emplace(configType, std::move(rows));
}

const ConfigRowMap* ConfigManager::GetConfigDicByType(ConfigTypeEnum t) {
  if (!IsLoaded(t)) LoadConfig(t);
  auto it = m_configs.find(t);
  // Loading further kinds does not move this map, since unordered_map keeps its elements in place
  // when it rehashes.
  return it == m_configs.end() ? nullptr : &it->second;
}

const ConfigDataBase* ConfigManager::FindRow(ConfigTypeEnum type, int id) {
  const ConfigRowMap* rows = GetConfigDicByType(type);
  if (rows) {
    auto it = rows->find(id);
    if (it != rows->end()) return it->second.get();
  }
  engine::Log::Error("table:" + std::string(ConfigTypeName(type)) + ", id:" + std::to_string(id) + " not find");
  return nullptr;
}

void ConfigManager::WriteGlobalData(const std::string& key, std::any value) { s_dataDict[key] = std::move(value); }

std::any ConfigManager::ReadGlobalData(const std::string& key) {
  auto it = s_dataDict.find(key);
  return it == s_dataDict.end() ? std::any() : it->second;
}

bool ConfigManager::HasGlobalData(const std::string& key) { return s_dataDict.contains(key); }

void ConfigManager::DeleteGlobalData(const std::string& key) { s_dataDict.erase(key); }

void ConfigManager::ClearGlobalData() { s_dataDict.clear(); }

}  // namespace tesmaru
