#pragma once
// Loads each config table on first use (scrambled JSON text assets under
// "Chinese/Config/"), keeps it for the run and looks rows up by id. Also holds the
// process-wide global data, a small key/value store.
#include <any>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/config/ConfigBase.h"
#include "client/config/ConfigTypeEnum.h"
#include "client/config/ConfigTypeEnumCmp.h"
#include "client/config/ITextAssetProvider.h"
#include "client/core/Singleton.h"

namespace tesmaru {

class ConfigManager : public Singleton<ConfigManager> {
 public:
  // Loads the kinds listed in s_preloadConfigTypeList that are not loaded yet.
  void Init();
  void PreLoadConfigs();
  // Forgets every loaded table; rows handed out earlier must not be used afterwards.
  void Clear();

  // Reads the kind's text asset and parses it; a failure is logged as
  // "Name:<kind> load failed, for:<reason>" and leaves the kind unloaded.
  void LoadConfig(ConfigTypeEnum configType);
  // Does nothing when the kind is loaded; may throw on text that is not a table.
  void Parse(std::span<const std::uint8_t> textAsset, ConfigTypeEnum configType);

  static std::string GetResPathNameByTypeEnum(ConfigTypeEnum typeEnum);
  // The kind's rows, loading the table first; none when it could not be loaded.
  const ConfigRowMap* GetConfigDicByType(ConfigTypeEnum t);

  // The row, or none with the log "table:<kind>, id:<id> not find".
  template <typename T>
  const T* GetConfig(ConfigTypeEnum type, int id) {
    return dynamic_cast<const T*>(FindRow(type, id));
  }

  bool IsLoaded(ConfigTypeEnum t) const { return m_configs.contains(t); }

  // Where the table assets come from; none (the default) means the bundles, read through
  // UResources (chinese/config.asset).
  void SetTextAssetProvider(std::shared_ptr<ITextAssetProvider> provider) { m_provider = std::move(provider); }

  static void WriteGlobalData(const std::string& key, std::any value);
  // The stored value, or an empty any when the key is absent or holds none.
  static std::any ReadGlobalData(const std::string& key);
  template <typename T>
  static std::optional<T> ReadGlobalData(const std::string& key) {
    auto it = s_dataDict.find(key);
    if (it == s_dataDict.end()) return std::nullopt;
    if (const T* typed = std::any_cast<T>(&it->second)) return *typed;
    return std::nullopt;
  }
  static bool HasGlobalData(const std::string& key);
  static void DeleteGlobalData(const std::string& key);
  static void ClearGlobalData();

  static inline std::vector<ConfigTypeEnum> s_preloadConfigTypeList;

 protected:
  friend class Singleton<ConfigManager>;
  ConfigManager() = default;

 private:
  const ConfigDataBase* FindRow(ConfigTypeEnum type, int id);

  std::unordered_map<ConfigTypeEnum, ConfigRowMap, ConfigTypeEnumCmp, ConfigTypeEnumCmp> m_configs;
  std::shared_ptr<ITextAssetProvider> m_provider;
  static inline std::unordered_map<std::string, std::any> s_dataDict;
};

}  // namespace tesmaru
