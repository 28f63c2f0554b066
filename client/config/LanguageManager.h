#pragma once
// The current language of the texts (always Chinese in this game) and the column suffix
// that selects a language in the tip table.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "client/config/LanguageTypeEnum.h"

namespace tesmaru {

class LanguageManager {
 public:
  static constexpr std::string_view kEnglishSuffix = "_en";
  static constexpr std::string_view kJapanSuffix = "_jp";
  static constexpr std::string_view kLanguagePrefsKey = "language";

  // Created on first use; creation sets the language to CN.
  static LanguageManager& instance();

  static void InitDefaultLanguage();

  static LanguageTypeEnum currentLanguage() { return m_currentLanguage; }
  // A different value is stored, OnLauguageChanged is called, and the value is written as
  // an int under "language" in the preference store. The same value does nothing.
  void setCurrentLanguage(LanguageTypeEnum language);

  // `temp` + "_en" for EN, + "_jp" for JP, unchanged otherwise.
  std::string AddLanguageSuffix(std::string_view temp) const;

  std::function<void()> OnLauguageChanged;

  // Language names by id; nothing fills it.
  const std::map<int, std::string>& lanNameDic() const { return m_lanNameDic; }
  void LoadLanNameDic() {}

 private:
  LanguageManager();

  static inline LanguageTypeEnum m_currentLanguage = LanguageTypeEnum::CN;
  std::map<int, std::string> m_lanNameDic;
};

}  // namespace tesmaru
