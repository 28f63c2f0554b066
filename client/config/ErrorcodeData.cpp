/*
 * Binds the JSON keys of a row to its members in one list, which serves both loading and lookup by
 * name.
 */
#include "client/config/ErrorcodeData.h"

#include <array>

#include "client/config/RowField.h"

namespace tesmaru {

namespace {

const std::array<RowField<ErrorcodeData>, 5> kFields{{
    {"id", &ErrorcodeData::id},
    {"code", &ErrorcodeData::code},
    {"message", &ErrorcodeData::message},
    {"info", &ErrorcodeData::info},
    {"purpose", &ErrorcodeData::purpose},
}};

}  // namespace

// A missing or null key leaves its member as it was; a row that is not an object throws.
void ErrorcodeData::ReadJson(const nlohmann::json& row) { RowField<ErrorcodeData>::ReadAll(*this, row, kFields); }

std::any ErrorcodeData::GetField(std::string_view name) const { return RowField<ErrorcodeData>::Find(*this, name, kFields); }

}  // namespace tesmaru
