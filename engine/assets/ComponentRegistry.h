#pragma once
// Component types by name, for templates: how to add each to an object and how to bind
// each of its fields from a template value. A type binds its fields in one place, either a
// static `Bind(FieldBinder<T>&)` member or field specs passed to Register:
//
//   registry.Register<MainView>("MainView");                      // uses MainView::Bind
//   registry.Register<Spin>("Spin", Field("rotationsPerSecond", &Spin::rotationsPerSecond));
//
// Registration is an explicit call at start, not a static initialiser, because the linker
// drops objects of a static library that nothing references.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/FieldValue.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

class ComponentRegistry;

template <typename T>
class FieldBinder;

// One bound field of a component type.
struct FieldSpec {
  std::string name;
  FieldKind kind = FieldKind::Value;
  std::function<bool(Component&, const nlohmann::json&, const BindContext&, std::string&)> bind;
  // Reads the value without objects (checks types, paths and component names).
  std::function<bool(const nlohmann::json&, const BindContext&, std::string&)> check;
};

// A member pointer with its template key, as passed to Register.
template <typename C, typename M>
struct MemberField {
  std::string name;
  M C::*member;
};
template <typename C, typename M>
MemberField<C, M> Field(std::string name, M C::*member) {
  return {std::move(name), member};
}

template <typename T>
class FieldBinder {
 public:
  // Binds the template key `name` to `member` of T (or of a base class of T).
  template <typename C, typename M>
  FieldBinder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the component type");
    FieldSpec spec;
    spec.name = std::move(name);
    spec.kind = FieldValue<M>::Kind();
    spec.bind = [member](Component& c, const nlohmann::json& v, const BindContext& ctx,
                         std::string& error) {
      M value = static_cast<T&>(c).*member;
      if (!FieldValue<M>::Read(v, ctx, value, error)) return false;
      static_cast<T&>(c).*member = std::move(value);
      return true;
    };
    spec.check = [](const nlohmann::json& v, const BindContext& ctx, std::string& error) {
      M value{};
      return FieldValue<M>::Read(v, ctx, value, error);
    };
    m_fields.push_back(std::move(spec));
    return *this;
  }
  // Binds through a setter, for fields a component keeps private.
  template <typename V>
  FieldBinder& Setter(std::string name, std::function<void(T&, V)> set) {
    FieldSpec spec;
    spec.name = std::move(name);
    spec.kind = FieldValue<V>::Kind();
    spec.bind = [set](Component& c, const nlohmann::json& v, const BindContext& ctx,
                      std::string& error) {
      V value{};
      if (!FieldValue<V>::Read(v, ctx, value, error)) return false;
      set(static_cast<T&>(c), std::move(value));
      return true;
    };
    spec.check = [](const nlohmann::json& v, const BindContext& ctx, std::string& error) {
      V value{};
      return FieldValue<V>::Read(v, ctx, value, error);
    };
    m_fields.push_back(std::move(spec));
    return *this;
  }

  // Takes over the fields a base class binds in its own Bind.
  template <typename Base>
  FieldBinder& Inherit() {
    static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>, "Inherit<Base> needs a base class");
    FieldBinder<Base> base;
    Base::Bind(base);
    for (auto& spec : base.fields()) m_fields.push_back(std::move(spec));
    return *this;
  }

  std::vector<FieldSpec>& fields() { return m_fields; }

 private:
  std::vector<FieldSpec> m_fields;
};

template <typename T>
concept HasBindMember = requires(FieldBinder<T>& b) { T::Bind(b); };
// A Bind inherited from a base class takes the base's binder only.
template <typename T>
concept HasBaseBindOnly = !HasBindMember<T> && requires { &T::Bind; };

class ComponentRegistry {
 public:
  struct Type {
    std::string name;
    // Adds the component to `object`; null when the type cannot be added by a template.
    std::function<Component*(GameObject&)> add;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldSpec> fields;

    const FieldSpec* FindField(std::string_view field) const;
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
