#pragma once
// Component types by name, for templates: how to add each to an object and how to bind
// each of its fields from a template value. A type binds its fields in one place, either a
// static `Bind(FieldBinder<T>&)` member or field entries passed to Register:
//
//   registry.Register<MainView>("MainView");                      // uses MainView::Bind
//   registry.Register<Spin>("Spin", Field("rotationsPerSecond", &Spin::rotationsPerSecond));
//
// Registration is an explicit call at start, not a static initialiser, because the linker
// drops objects of a static library that nothing references.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/FieldBinder.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

class ComponentRegistry {
 public:
  struct Type {
    std::string name;
    // Adds the component to `object`; null when the type cannot be added by a template.
    std::function<Component*(GameObject&)> add;
    std::function<bool(const Component&)> isInstance;
    std::vector<BoundField> fields;

    const BoundField* FindField(std::string_view field) const;
  };

  // The registry the engine's widgets are registered in and templates use by default.
  static ComponentRegistry& Global();

  // Registers T under `name`, replacing an earlier registration of that name.
  template <typename T, typename... Fields>
  Type& Register(std::string name, Fields... fields) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    static_assert(!HasBaseBindOnly<T>,
                  "this type inherits Bind: declare its own Bind and call b.Inherit<Base>() there");
    FieldBinder<T> binder;
    if constexpr (HasBindMember<T>) T::Bind(binder);
    (binder.Field(std::move(fields.name), fields.member), ...);
    Type type;
    type.name = name;
    if constexpr (std::is_same_v<T, Transform>) {
      type.add = nullptr;  // every object has one already; templates place it by node keys
    } else {
      type.add = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
    }
    type.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    type.fields = std::move(binder.fields());
    return Store(std::move(name), std::move(type));
  }

  const Type* Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  std::vector<std::string> TypeNames() const;

 private:
  Type& Store(std::string name, Type type);
  std::map<std::string, Type, std::less<>> m_types;
};

}  // namespace engine
