#pragma once
// Collects the fields a component type binds, by template key: members directly, private
// state through setters, and the fields of a base class that binds its own.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/BoundField.h"
#include "engine/assets/FieldValue.h"
#include "engine/core/Component.h"

namespace engine {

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
    BoundField bound;
    bound.name = std::move(name);
    bound.kind = FieldValue<M>::Kind();
    bound.bind = [member](Component& c, const nlohmann::json& v, const BindContext& ctx,
                         std::string& error) {
      M value = static_cast<T&>(c).*member;
      if (!FieldValue<M>::Read(v, ctx, value, error)) return false;
      static_cast<T&>(c).*member = std::move(value);
      return true;
    };
    bound.check = [](const nlohmann::json& v, const BindContext& ctx, std::string& error) {
      M value{};
      return FieldValue<M>::Read(v, ctx, value, error);
    };
    m_fields.push_back(std::move(bound));
    return *this;
  }
  // Binds through a setter, for fields a component keeps private.
  template <typename V>
  FieldBinder& Setter(std::string name, std::function<void(T&, V)> set) {
    BoundField bound;
    bound.name = std::move(name);
    bound.kind = FieldValue<V>::Kind();
    bound.bind = [set](Component& c, const nlohmann::json& v, const BindContext& ctx,
                      std::string& error) {
      V value{};
      if (!FieldValue<V>::Read(v, ctx, value, error)) return false;
      set(static_cast<T&>(c), std::move(value));
      return true;
    };
    bound.check = [](const nlohmann::json& v, const BindContext& ctx, std::string& error) {
      V value{};
      return FieldValue<V>::Read(v, ctx, value, error);
    };
    m_fields.push_back(std::move(bound));
    return *this;
  }

  // Takes over the fields a base class binds in its own Bind.
  template <typename Base>
  FieldBinder& Inherit() {
    static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>, "Inherit<Base> needs a base class");
    FieldBinder<Base> base;
    Base::Bind(base);
    for (auto& bound : base.fields()) m_fields.push_back(std::move(bound));
    return *this;
  }

  std::vector<BoundField>& fields() { return m_fields; }

 private:
  std::vector<BoundField> m_fields;
};

template <typename T>
concept HasBindMember = requires(FieldBinder<T>& b) { T::Bind(b); };
// A Bind inherited from a base class takes the base's binder only.
template <typename T>
concept HasBaseBindOnly = !HasBindMember<T> && requires { &T::Bind; };

}  // namespace engine
