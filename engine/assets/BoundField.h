#pragma once
// One bound field of a component type: its template key, what its value stands for, and
// how to read a value into a component (or only check it, without objects).
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/BindContext.h"
#include "engine/assets/FieldValue.h"

namespace engine {

class Component;

struct BoundField {
  std::string name;
  FieldKind kind = FieldKind::Value;
  std::function<bool(Component&, const nlohmann::json&, const BindContext&, std::string&)> bind;
  // Reads the value without objects (checks types, paths and component names).
  std::function<bool(const nlohmann::json&, const BindContext&, std::string&)> check;
};

}  // namespace engine
