/*
 * Loads a tip row from JSON and picks its text when asked, by building a column name from the
 * language current at that moment.
 */
#include "client/config/TiplangData.h"

#include <array>

#include "client/config/LanguageManager.h"
#include "client/config/RowField.h"
#include "client/util/Utility.h"

namespace tesmaru {

namespace {

const std::array<RowField<TiplangData>, 8> kFields{{
    {"id", &TiplangData::id},
    {"key", &TiplangData::key},
    {"value", &TiplangData::value},
    {"value_tw", &TiplangData::value_tw},
    {"value_en", &TiplangData::value_en},
    {"value_kr", &TiplangData::value_kr},
    {"value_ru", &TiplangData::value_ru},
    {"value_fr", &TiplangData::value_fr},
}};

}  // namespace

// JP asks for "value_jp", which the column list lacks, so the text is then empty. The tw, kr, ru
// and fr columns match no suffix that AddLanguageSuffix adds.
std::string TiplangData::glValue() const {
  return Utility::GetFieldValue<std::string>(*this, LanguageManager::instance().AddLanguageSuffix("value"))
      .value_or(std::string());
}

void TiplangData::ReadJson(const nlohmann::json& row) { RowField<TiplangData>::ReadAll(*this, row, kFields); }

std::any TiplangData::GetField(std::string_view name) const { return RowField<TiplangData>::Find(*this, name, kFields); }

}  // namespace tesmaru
