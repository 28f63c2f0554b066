/*
 * Lists a row's three columns once, so that JSON loading and lookup by name agree on them.
 */
#include "client/config/GameargData.h"

#include <array>

#include "client/config/RowField.h"

namespace tesmaru {

namespace {

const std::array<RowField<GameargData>, 3> kFields{{
    {"id", &GameargData::id},
    {"name", &GameargData::name},
    {"arg", &GameargData::arg},
}};

}  // namespace

void GameargData::ReadJson(const nlohmann::json& row) { RowField<GameargData>::ReadAll(*this, row, kFields); }

// The result holds a copy of the int or string, and is empty for an unknown name.
std::any GameargData::GetField(std::string_view name) const { return RowField<GameargData>::Find(*this, name, kFields); }

}  // namespace tesmaru
