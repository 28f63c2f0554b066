#pragma once
// The languages the game knows; it always runs in CN.

namespace tesmaru {

enum class LanguageTypeEnum : int { UNKNOW = -1, CN = 1, JP = 2, EN = 3 };

}  // namespace tesmaru
