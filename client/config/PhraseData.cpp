/*
 * Describes a puzzle row as one column list that both JSON loading and lookup by name walk.
 */
#include "client/config/PhraseData.h"

#include <array>

#include "client/config/RowField.h"

namespace tesmaru {

namespace {

const std::array<RowField<PhraseData>, 3> kFields{{
    {"id", &PhraseData::id},
    {"content", &PhraseData::content},
    {"slatNum", &PhraseData::slatNum},
}};

}  // namespace

// In a fresh row, slatNum stays 0 when the JSON omits it or gives null.
void PhraseData::ReadJson(const nlohmann::json& row) { RowField<PhraseData>::ReadAll(*this, row, kFields); }

std::any PhraseData::GetField(std::string_view name) const { return RowField<PhraseData>::Find(*this, name, kFields); }

}  // namespace tesmaru
