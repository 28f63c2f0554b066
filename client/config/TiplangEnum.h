/*
 * Plain int constants rather than an enum class, so they can be passed without a cast to
 * ConfigUtility::GetTiplangData, which takes an int id.
 */
#pragma once
// Ids of the tip-text rows.

namespace tesmaru {

struct TiplangEnum {
  static constexpr int tipLang1 = 1;
  static constexpr int tipLang2 = 2;
  static constexpr int tipLang3 = 3;
  static constexpr int tipLang4 = 4;
  static constexpr int tipLang5 = 5;
  static constexpr int tipLang6 = 6;
  static constexpr int tipLang7 = 7;
  static constexpr int tipLang8 = 8;
  static constexpr int tipLang9 = 9;
  static constexpr int tipLang10 = 10;
};

}  // namespace tesmaru
