/*
 * Holds compile-time tables that pair enum values with the names accepted for them. For an enum
 * field, FieldValue asks HasEnumNames whether a table exists, scans it in order for a string
 * value, and lists all its names in the error when none matches. An enum without a table still
 * works as a field but can be given only as a number.
 */
#pragma once
// Names by which templates may write enum values ("MiddleCenter" rather than 4).
// Specialise EnumNames<T> with a `values` array of {value, name} pairs; a template may then
// give the field either the name or the number.
#include <string_view>
#include <utility>

#include "engine/render/TextAnchor.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace engine {

// Left undefined on purpose: for an enum without a specialisation, naming `values` is then a
// failed requirement, which HasEnumNames turns into false instead of a build error.
template <typename T>
struct EnumNames;

// A specialisation must be visible before this is first checked for its enum, because the answer
// may not change later in the program.
template <typename T>
concept HasEnumNames = requires { EnumNames<T>::values; };

// The match is exact and case-sensitive: "middlecenter" is refused with a list of these nine
// names.
template <>
struct EnumNames<TextAnchor> {
  static constexpr std::pair<TextAnchor, std::string_view> values[] = {
      {TextAnchor::UpperLeft, "UpperLeft"},     {TextAnchor::UpperCenter, "UpperCenter"},
      {TextAnchor::UpperRight, "UpperRight"},   {TextAnchor::MiddleLeft, "MiddleLeft"},
      {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
      {TextAnchor::LowerLeft, "LowerLeft"},     {TextAnchor::LowerCenter, "LowerCenter"},
      {TextAnchor::LowerRight, "LowerRight"},
  };
};
template <>
struct EnumNames<HorizontalWrapMode> {
  static constexpr std::pair<HorizontalWrapMode, std::string_view> values[] = {
      {HorizontalWrapMode::Wrap, "Wrap"}, {HorizontalWrapMode::Overflow, "Overflow"}};
};
// "Overflow" is also a name in the table above; they can't clash, since a lookup uses only the
// table of the field's own type.
template <>
struct EnumNames<VerticalWrapMode> {
  static constexpr std::pair<VerticalWrapMode, std::string_view> values[] = {
      {VerticalWrapMode::Truncate, "Truncate"}, {VerticalWrapMode::Overflow, "Overflow"}};
};
template <>
struct EnumNames<Image::Type> {
  static constexpr std::pair<Image::Type, std::string_view> values[] = {
      {Image::Type::Simple, "Simple"}, {Image::Type::Sliced, "Sliced"}, {Image::Type::Filled, "Filled"}};
};
template <>
struct EnumNames<Image::FillMethod> {
  static constexpr std::pair<Image::FillMethod, std::string_view> values[] = {
      {Image::FillMethod::Horizontal, "Horizontal"}, {Image::FillMethod::Vertical, "Vertical"}};
};

template <>
struct EnumNames<Slider::Direction> {
  static constexpr std::pair<Slider::Direction, std::string_view> values[] = {
      {Slider::Direction::LeftToRight, "LeftToRight"}, {Slider::Direction::RightToLeft, "RightToLeft"},
      {Slider::Direction::BottomToTop, "BottomToTop"}, {Slider::Direction::TopToBottom, "TopToBottom"}};
};
template <>
struct EnumNames<ScrollRect::MovementType> {
  static constexpr std::pair<ScrollRect::MovementType, std::string_view> values[] = {
      {ScrollRect::MovementType::Unrestricted, "Unrestricted"},
      {ScrollRect::MovementType::Elastic, "Elastic"},
      {ScrollRect::MovementType::Clamped, "Clamped"}};
};
// An enumerator added to the enum needs a row here too, or templates can give it only as a number.
template <>
struct EnumNames<InputField::ContentType> {
  static constexpr std::pair<InputField::ContentType, std::string_view> values[] = {
      {InputField::ContentType::Standard, "Standard"},
      {InputField::ContentType::IntegerNumber, "IntegerNumber"},
      {InputField::ContentType::DecimalNumber, "DecimalNumber"},
      {InputField::ContentType::Alphanumeric, "Alphanumeric"}};
};

}  // namespace engine
