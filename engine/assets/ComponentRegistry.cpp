/*
 * Keeps component types in a map ordered by name and looks types and fields up by name, giving
 * null for an unknown one.
 */
#include "engine/assets/ComponentRegistry.h"

namespace engine {

const BoundField* ComponentRegistry::Type::FindField(std::string_view field) const {
  for (const auto& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) const {
  auto it = m_types.find(name);
  return it == m_types.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
  std::vector<std::string> names;
  for (const auto& [name, _] : m_types) names.push_back(name);
  return names;
}

// A repeated name overwrites the map value in place, so pointers from an earlier Find stay valid
// but then describe the new type.
ComponentRegistry::Type& ComponentRegistry::Store(std::string name, Type type) {
  return m_types.insert_or_assign(std::move(name), std::move(type)).first->second;
}

}  // namespace engine
