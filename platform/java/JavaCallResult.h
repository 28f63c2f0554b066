#pragma once
// What a bridge call gave: the converted result, or a default value and the error text
// (an unknown class or method, a Java exception, a result of another type).
#include <string>

namespace platform {

template <typename R>
struct JavaCallResult {
  R value{};
  std::string error;
  bool ok() const { return error.empty(); }
};

template <>
struct JavaCallResult<void> {
  std::string error;
  bool ok() const { return error.empty(); }
};

}  // namespace platform
