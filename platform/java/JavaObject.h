#pragma once
// A handle to an instance of a stand-in Java class (what AndroidJavaObject is to a real
// one): methods called by name with typed results, fields read and written by name. A
// default handle is Java's null; copies share the instance, and == compares identity.
// Also the value types every bridge call passes: JavaValue, JavaArgs, JavaStringArray.
//
// Failures never throw out of Call, Get or CallStatic: an unknown class, method or field,
// a Java exception or a result of the wrong type is logged as an error and the result is
// the type's default. TryCall and friends return the error to the caller instead.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/java/JavaCallResult.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaMap.h"

namespace platform {

class JavaObject;
struct JavaInstance;

using JavaStringArray = std::vector<std::string>;
// Java null, boolean, int, long, float, double, String, HashMap<String,String>, String[]
// and any other object.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaMap,
                               JavaStringArray, JavaObject>;
using JavaArgs = std::vector<JavaValue>;

class JavaObject {
 public:
  JavaObject() = default;
  // new className(args...) through the class's registered constructor; null (error
  // logged) when the class or its constructor is missing or the constructor throws.
  template <typename... A>
  explicit JavaObject(std::string_view className, A&&... args);

  // An instance of `className` that keeps `state` as its C++ side; what a stand-in's
  // constructor or factory method returns.
  template <typename T>
  static JavaObject Wrap(std::string className, std::shared_ptr<T> state) {
    return WrapRaw(std::move(className), std::static_pointer_cast<void>(std::move(state)), typeid(T));
  }

  bool isNull() const { return m_instance == nullptr; }
  explicit operator bool() const { return !isNull(); }
  // The Java class name; empty for null.
  const std::string& className() const;
  // The C++ state given to Wrap, when it is a T; null otherwise.
  template <typename T>
  T* native() const {
    return static_cast<T*>(NativeState(typeid(T)));
  }

  template <typename R = void, typename... A>
  R Call(std::string_view method, A&&... args) const;
  template <typename R = void, typename... A>
  JavaCallResult<R> TryCall(std::string_view method, A&&... args) const;
  // Static methods of this object's class.
  template <typename R = void, typename... A>
  R CallStatic(std::string_view method, A&&... args) const;

  template <typename R>
  R Get(std::string_view field) const;
  void Set(std::string_view field, JavaValue value) const;

  friend bool operator==(const JavaObject& a, const JavaObject& b) { return a.m_instance == b.m_instance; }

  // The untyped forms the templates build on.
  JavaValue InvokeRaw(std::string_view method, JavaArgs args, std::string* error) const;
  JavaValue GetRaw(std::string_view field, std::string* error) const;
  static JavaObject ConstructRaw(std::string_view className, JavaArgs args, std::string* error);
  static JavaValue CallStaticRaw(std::string_view className, std::string_view method, JavaArgs args,
                                 std::string* error);

 private:
  friend class JavaBridge;
  static JavaObject WrapRaw(std::string className, std::shared_ptr<void> state, std::type_index type);
  void* NativeState(std::type_index type) const;
  std::shared_ptr<JavaInstance> m_instance;
};

// --- conversions between C++ values and JavaValue ------------------------------------

// The Java type name of a value, for error texts ("int", "String", "HashMap", ...).
std::string JavaTypeName(const JavaValue& value);
// Logs a failed bridge call as an error.
void LogJavaError(std::string_view what, const std::string& error);

template <typename T>
JavaValue ToJavaValue(T&& value) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return JavaValue{};
  } else if constexpr (std::is_same_v<D, bool>) {
    return JavaValue{value};
  } else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4) {
    return JavaValue{static_cast<int32_t>(value)};
  } else if constexpr (std::is_integral_v<D>) {
    return JavaValue{static_cast<int64_t>(value)};
  } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
    return JavaValue{value};
  } else if constexpr (std::is_convertible_v<D, std::string_view> && !std::is_same_v<D, JavaValue>) {
    return JavaValue{std::string(std::string_view(value))};
  } else {
    return JavaValue{std::forward<T>(value)};
  }
}

// Converts a result to R the way Java widens: int to long, float or double; long to float
// or double; float to double. Null reads as an empty text, map or array, or a null object;
// a java.lang.String, java.util.HashMap or String[] object reads as its text, map or array.
template <typename R>
bool FromJavaValue(const JavaValue& value, R& out, std::string* error) {
  const auto fail = [&] {
    if (error) *error = "the result is " + JavaTypeName(value) + ", not the type asked for";
    return false;
  };
  if constexpr (std::is_same_v<R, bool>) {
    if (auto* b = std::get_if<bool>(&value)) return out = *b, true;
  } else if constexpr (std::is_same_v<R, int32_t>) {
    if (auto* i = std::get_if<int32_t>(&value)) return out = *i, true;
  } else if constexpr (std::is_same_v<R, int64_t> || std::is_same_v<R, long long>) {
    if (auto* i = std::get_if<int32_t>(&value)) return out = *i, true;
    if (auto* l = std::get_if<int64_t>(&value)) return out = static_cast<R>(*l), true;
  } else if constexpr (std::is_same_v<R, float> || std::is_same_v<R, double>) {
    if (auto* i = std::get_if<int32_t>(&value)) return out = static_cast<R>(*i), true;
    if (auto* l = std::get_if<int64_t>(&value)) return out = static_cast<R>(*l), true;
    if (auto* f = std::get_if<float>(&value)) return out = static_cast<R>(*f), true;
    if constexpr (std::is_same_v<R, double>) {
      if (auto* d = std::get_if<double>(&value)) return out = *d, true;
    }
  } else if constexpr (std::is_same_v<R, std::string> || std::is_same_v<R, JavaMap> ||
                       std::is_same_v<R, JavaStringArray> || std::is_same_v<R, JavaObject>) {
    if (std::holds_alternative<std::monostate>(value)) return out = R{}, true;
    if (auto* v = std::get_if<R>(&value)) return out = *v, true;
    // A java.lang.String, HashMap or String[] object reads as its value.
    if constexpr (!std::is_same_v<R, JavaObject>) {
      if (auto* object = std::get_if<JavaObject>(&value)) {
        if (const R* inner = object->native<R>()) return out = *inner, true;
      }
    }
  } else if constexpr (std::is_same_v<R, JavaValue>) {
    return out = value, true;
  } else {
    static_assert(sizeof(R) == 0, "not a type a Java call can return");
  }
  return fail();
}

// Argument `index` of a stand-in method as a T; throws an IllegalArgumentException the
// bridge reports when it is missing or of another type.
template <typename T>
T JavaArg(const JavaArgs& args, std::size_t index) {
  if (index >= args.size()) {
    throw JavaException("missing argument " + std::to_string(index), "java.lang.IllegalArgumentException");
  }
  T out{};
  std::string error;
  if (!FromJavaValue(args[index], out, &error)) {
    throw JavaException("argument " + std::to_string(index) + ": " + error, "java.lang.IllegalArgumentException");
  }
  return out;
}

template <typename... A>
JavaArgs MakeJavaArgs(A&&... args) {
  JavaArgs out;
  out.reserve(sizeof...(A));
  (out.push_back(ToJavaValue(std::forward<A>(args))), ...);
  return out;
}

// Finishes a raw call: converts the value, or keeps the error.
template <typename R>
JavaCallResult<R> MakeJavaResult(const JavaValue& value, std::string error) {
  JavaCallResult<R> result;
  if constexpr (std::is_void_v<R>) {
    result.error = std::move(error);
  } else {
    if (error.empty() && !FromJavaValue(value, result.value, &error)) result.value = R{};
    result.error = std::move(error);
  }
  return result;
}

// --- JavaObject templates ------------------------------------------------------------

template <typename... A>
JavaObject::JavaObject(std::string_view className, A&&... args) {
  std::string error;
  *this = ConstructRaw(className, MakeJavaArgs(std::forward<A>(args)...), &error);
  if (!error.empty()) LogJavaError("new " + std::string(className), error);
}

template <typename R, typename... A>
JavaCallResult<R> JavaObject::TryCall(std::string_view method, A&&... args) const {
  std::string error;
  JavaValue value = InvokeRaw(method, MakeJavaArgs(std::forward<A>(args)...), &error);
  return MakeJavaResult<R>(value, std::move(error));
}

template <typename R, typename... A>
R JavaObject::Call(std::string_view method, A&&... args) const {
  auto result = TryCall<R>(method, std::forward<A>(args)...);
  if (!result.ok()) LogJavaError(className() + "." + std::string(method), result.error);
  if constexpr (!std::is_void_v<R>) return result.value;
}

template <typename R, typename... A>
R JavaObject::CallStatic(std::string_view method, A&&... args) const {
  std::string error;
  JavaValue value = CallStaticRaw(className(), method, MakeJavaArgs(std::forward<A>(args)...), &error);
  auto result = MakeJavaResult<R>(value, std::move(error));
  if (!result.ok()) LogJavaError(className() + "." + std::string(method), result.error);
  if constexpr (!std::is_void_v<R>) return result.value;
}

template <typename R>
R JavaObject::Get(std::string_view field) const {
  std::string error;
  JavaValue value = GetRaw(field, &error);
  auto result = MakeJavaResult<R>(value, std::move(error));
  if (!result.ok()) LogJavaError(className() + "." + std::string(field), result.error);
  return result.value;
}

}  // namespace platform
