/*
 * Turns JSON into typed values through FieldValue<T>, whose Kind and Read choose their branch at
 * compile time from T. Read returns false with a message in `error`, or true when the value is
 * acceptable; lists call Read again for their elements, and enums for their underlying integer.
 * References and assets are resolved through BindContext, which may have no objects: the text is
 * then still checked, but component and asset reads return true early without fetching anything.
 */
#pragma once
// Reads one template field value into a C++ field, by the field's type: numbers, flags,
// strings, vectors and colours; references to nodes and components of the same instance;
// sprites; assets by asset path; lists of any of these. Specialise FieldValue<T> for a
// type of your own.
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/BindContext.h"
#include "engine/assets/EnumNames.h"
#include "engine/assets/FontAsset.h"
#include "engine/assets/TextureAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/render/Color.h"
#include "engine/ui/Sprite.h"

namespace engine {

// What a field's value stands for; checks without objects need to know.
enum class FieldKind { Value, NodeRef, ComponentRef, Sprite, Asset };

namespace field_detail {
// These traits recognise Ref, shared_ptr and vector. The inner `type` exists only on a match, so
// it may be named only inside the branch that tested `value`.
template <typename T> struct IsRef : std::false_type {};
template <typename U> struct IsRef<Ref<U>> : std::true_type { using type = U; };
template <typename T> struct IsShared : std::false_type {};
template <typename U> struct IsShared<std::shared_ptr<U>> : std::true_type { using type = U; };
template <typename T> struct IsVector : std::false_type {};
template <typename U, typename A> struct IsVector<std::vector<U, A>> : std::true_type { using type = U; };
// Depends on T so that the static_assert ending Read fires only for a type that reaches that
// branch; a plain false could break the build for every type.
template <typename T> inline constexpr bool kAlwaysFalse = false;

// Null and the empty string both mean "no reference" and clear Ref and shared_ptr fields. The
// is_string test must come first, because get_ref throws on another type.
inline bool IsNone(const nlohmann::json& v) {
  return v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty());
}
// The length must match exactly, so [1, 2] is refused for a Vec3. `out` may be partly filled when
// a later element is bad, so callers pass a local array and use it only on success.
inline bool Floats(const nlohmann::json& v, float* out, std::size_t n, std::string& error) {
  if (!v.is_array() || v.size() != n) {
    error = "expected a list of " + std::to_string(n) + " numbers, got " + v.dump();
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) {
      error = "expected a list of " + std::to_string(n) + " numbers, got " + v.dump();
      return false;
    }
    out[i] = v[i].get<float>();
  }
  return true;
}
}  // namespace field_detail

template <typename T>
struct FieldValue {
  // A list reports the kind of its elements, so a vector of Ref<GameObject> is a NodeRef.
  static constexpr FieldKind Kind() {
    if constexpr (field_detail::IsVector<T>::value) {
      return FieldValue<typename field_detail::IsVector<T>::type>::Kind();
    } else if constexpr (field_detail::IsRef<T>::value) {
      return std::is_same_v<typename field_detail::IsRef<T>::type, GameObject>
                 ? FieldKind::NodeRef
                 : FieldKind::ComponentRef;
    } else if constexpr (field_detail::IsShared<T>::value) {
      return std::is_same_v<typename field_detail::IsShared<T>::type, Sprite> ? FieldKind::Sprite
                                                                              : FieldKind::Asset;
    } else {
      return FieldKind::Value;
    }
  }

  // Use `out` only after a true result: the sprite and asset branches can set it to null before
  // failing. FieldBinder therefore reads into a separate value and touches the component only on
  // success.
  static bool Read(const nlohmann::json& v, const BindContext& ctx, T& out, std::string& error) {
    using namespace field_detail;
    // Must come before the integral branch: bool is an integral type too, and there 0 and 1 would
    // pass while true and false would be refused.
    if constexpr (std::is_same_v<T, bool>) {
      if (!v.is_boolean()) return Wrong(v, "true or false", error);
      out = v.get<bool>();
      return true;
    } else if constexpr (std::is_enum_v<T>) {
      if constexpr (HasEnumNames<T>) {
        if (v.is_string()) {
          for (const auto& [value, name] : EnumNames<T>::values) {
            if (name == v.get_ref<const std::string&>()) {
              out = value;
              return true;
            }
          }
          // A string that matches no name fails here and is not tried as a number.
          std::string known;
          for (const auto& [value, name] : EnumNames<T>::values) {
            known += (known.empty() ? "" : ", ") + std::string(name);
          }
          return Wrong(v, ("one of " + known).c_str(), error);
        }
      }
      using U = std::underlying_type_t<T>;
      U raw{};
      if (!FieldValue<U>::Read(v, ctx, raw, error)) return false;
      out = static_cast<T>(raw);
      return true;
    } else if constexpr (std::is_integral_v<T>) {
      if (!v.is_number_integer()) return Wrong(v, "a whole number", error);
      // The parser stores non-negative integers as unsigned. Comparing in 64 bits before the cast
      // prevents wrapping: for an 8-bit unsigned field 255 passes and 256 is refused instead of
      // becoming 0.
      if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
          return Wrong(v, "a number in range", error);
        }
        out = static_cast<T>(u);
        return true;
      }
      // Handles negative numbers, and non-negative ones stored as signed. The upper limit is
      // tested only for i > 0, since a negative i cast to unsigned would look huge and be refused.
      // For an unsigned T the minimum is 0, so -1 fails.
      const auto i = v.get<std::int64_t>();
      if (i < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          (i > 0 && static_cast<std::uint64_t>(i) >
                        static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
        return Wrong(v, "a number in range", error);
      }
      out = static_cast<T>(i);
      return true;
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!v.is_number()) return Wrong(v, "a number", error);
      out = v.get<T>();
      return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!v.is_string()) return Wrong(v, "a string", error);
      out = v.get<std::string>();
      return true;
    } else if constexpr (std::is_same_v<T, Vec2>) {
      float f[2];
      if (!Floats(v, f, 2, error)) return false;
      out = Vec2(f[0], f[1]);
      return true;
    } else if constexpr (std::is_same_v<T, Vec3>) {
      float f[3];
      if (!Floats(v, f, 3, error)) return false;
      out = Vec3(f[0], f[1], f[2]);
      return true;
    } else if constexpr (std::is_same_v<T, Rect>) {
      float f[4];
      if (!Floats(v, f, 4, error)) return false;
      out = Rect(f[0], f[1], f[2], f[3]);
      return true;
    } else if constexpr (std::is_same_v<T, Color>) {
      if (v.is_string()) {
        Color c;
        if (!Color::ParseHex(v.get_ref<const std::string&>().c_str(), c)) {
          return Wrong(v, "a colour \"#rrggbb\" or \"#rrggbbaa\"", error);
        }
        out = c;
        return true;
      }
      // Alpha keeps its 1 when three numbers are given: [1, 0, 0] becomes (1, 0, 0, 1). Any other
      // length goes to the four-number check, whose error asks for 4.
      float f[4] = {1, 1, 1, 1};
      if (v.is_array() && v.size() == 3) {
        if (!Floats(v, f, 3, error)) return false;
      } else if (!Floats(v, f, 4, error)) {
        return false;
      }
      out = Color(f[0], f[1], f[2], f[3]);
      return true;
    } else if constexpr (IsVector<T>::value) {
      using E = typename IsVector<T>::type;
      if (!v.is_array()) return Wrong(v, "a list", error);
      // Filled separately so that one bad element leaves `out` as it was; on success it replaces
      // the old contents. Each nesting level puts its index in front, as in "[2]: [0]: expected a
      // number, got true".
      T list;
      for (std::size_t i = 0; i < v.size(); ++i) {
        E element{};
        if (!FieldValue<E>::Read(v[i], ctx, element, error)) {
          error = "[" + std::to_string(i) + "]: " + error;
          return false;
        }
        list.push_back(std::move(element));
      }
      out = std::move(list);
      return true;
    } else if constexpr (IsRef<T>::value) {
      using U = typename IsRef<T>::type;
      if (IsNone(v)) {
        out = T();
        return true;
      }
      if (!v.is_string()) return Wrong(v, "a reference \"@path\"", error);
      std::string_view path, type;
      if (!BindContext::SplitReference(v.get_ref<const std::string&>(), path, type, error)) {
        return false;
      }
      GameObject* node = nullptr;
      if (!ctx.FindNode(path, node, error)) return false;
      if constexpr (std::is_same_v<U, GameObject>) {
        if (!type.empty()) {
          error = "a node reference takes no component type (\":" + std::string(type) + "\")";
          return false;
        }
        out = T(node);
        return true;
      } else {
        static_assert(std::is_base_of_v<Component, U>, "Ref fields point at objects or components");
        // A type in the reference selects the component by name, and the cast then refuses one
        // that isn't a U. Without a type, GetComponent<U> picks it, and `node` is dereferenced
        // only once hasObjects() has been tested.
        if (!type.empty()) {
          Component* c = nullptr;
          if (!ctx.FindComponent(node, type, c, error)) return false;
          if (!ctx.hasObjects()) return true;
          U* typed = dynamic_cast<U*>(c);
          if (!typed) {
            error = "component \"" + std::string(type) + "\" does not fit this field";
            return false;
          }
          out = T(typed);
          return true;
        }
        if (!ctx.hasObjects()) return true;
        U* typed = node->GetComponent<U>();
        if (!typed) {
          error = "node \"@" + std::string(path) + "\" has no component that fits this field";
          return false;
        }
        out = T(typed);
        return true;
      }
    } else if constexpr (IsShared<T>::value) {
      using U = typename IsShared<T>::type;
      if (IsNone(v)) {
        out = nullptr;
        return true;
      }
      if (!v.is_string()) return Wrong(v, "an asset path", error);
      const std::string& text = v.get_ref<const std::string&>();
      if constexpr (std::is_same_v<U, Sprite>) {
        // Done before the hasObjects() test so that malformed sprite text also fails in checks
        // that have no objects.
        if (!BindContext::IsSpriteText(text, error)) return false;
      }
      if (!ctx.hasObjects()) return true;  // assets are only looked up for real instances
      if constexpr (std::is_same_v<U, Sprite>) {
        out = ctx.FindSprite(text, error);
        return out != nullptr;
      } else {
        auto asset = ctx.FindAsset(text, error);
        if (!asset) return false;
        // Texture and Font fields hold the object inside the asset, not the asset itself, so it is
        // unwrapped here. An asset of another type gives null and ends in the error below.
        if constexpr (std::is_same_v<U, Texture>) {
          auto ta = std::dynamic_pointer_cast<TextureAsset>(asset);
          out = ta ? ta->texture() : nullptr;
        } else if constexpr (std::is_same_v<U, Font>) {
          auto fa = std::dynamic_pointer_cast<FontAsset>(asset);
          out = fa ? fa->font() : nullptr;
        } else {
          static_assert(std::is_base_of_v<Asset, U>, "shared_ptr fields hold assets or sprites");
          out = std::dynamic_pointer_cast<U>(asset);
        }
        if (!out) {
          error = "asset \"" + text + "\" is a " + std::string(AssetTypeName(asset->type())) +
                  ", which does not fit this field";
          return false;
        }
        return true;
      }
    } else {
      static_assert(kAlwaysFalse<T>, "no template reading for this field type: specialise engine::FieldValue");
      return false;
    }
  }

 private:
  // Returns false so that a reader can report and fail in one statement. The value is dumped as
  // JSON, so a string appears in its quotes and "4" can be told from 4.
  static bool Wrong(const nlohmann::json& v, const char* expected, std::string& error) {
    error = std::string("expected ") + expected + ", got " + v.dump();
    return false;
  }
};

}  // namespace engine
