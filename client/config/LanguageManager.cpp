/*
 * Holds the current language and turns it into a column suffix. The value is static, so
 * InitDefaultLanguage can reset it without an instance; it skips the callback and the preference
 * write that setCurrentLanguage performs.
 */
#include "client/config/LanguageManager.h"

#include "engine/prefs/Prefs.h"

namespace tesmaru {

LanguageManager::LanguageManager() { m_currentLanguage = LanguageTypeEnum::CN; }

LanguageManager& LanguageManager::instance() {
  static LanguageManager m_instance;
  return m_instance;
}

void LanguageManager::InitDefaultLanguage() { m_currentLanguage = LanguageTypeEnum::CN; }

void LanguageManager::setCurrentLanguage(LanguageTypeEnum language) {
  if (language == m_currentLanguage) return;
  m_currentLanguage = language;
  // The callback already sees the new language, but the preference store still holds the old value
  // until it returns.
  if (OnLauguageChanged) OnLauguageChanged();
  engine::Prefs::Default().SetInt(kLanguagePrefsKey, static_cast<int>(language));
}

std::string LanguageManager::AddLanguageSuffix(std::string_view temp) const {
  std::string out(temp);
  if (m_currentLanguage == LanguageTypeEnum::EN) out += kEnglishSuffix;
  else if (m_currentLanguage == LanguageTypeEnum::JP) out += kJapanSuffix;
  return out;
}

}  // namespace tesmaru
