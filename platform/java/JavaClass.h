#pragma once
// A stand-in Java class reached by its full name (what AndroidJavaClass is to a real one):
// static methods called by name with typed results, static fields read and written.
// Failures are logged and give the type's default, as for JavaObject.
#include <string>
#include <string_view>

#include "platform/java/JavaObject.h"

namespace platform {

class JavaClass {
 public:
  explicit JavaClass(std::string name) : m_name(std::move(name)) {}
  const std::string& name() const { return m_name; }

  template <typename R = void, typename... A>
  JavaCallResult<R> TryCallStatic(std::string_view method, A&&... args) const {
    std::string error;
    JavaValue value = JavaObject::CallStaticRaw(m_name, method, MakeJavaArgs(std::forward<A>(args)...), &error);
    return MakeJavaResult<R>(value, std::move(error));
  }
  template <typename R = void, typename... A>
  R CallStatic(std::string_view method, A&&... args) const {
    auto result = TryCallStatic<R>(method, std::forward<A>(args)...);
    if (!result.ok()) LogJavaError(m_name + "." + std::string(method), result.error);
    if constexpr (!std::is_void_v<R>) return result.value;
  }
  template <typename R>
  R GetStatic(std::string_view field) const {
    std::string error;
    JavaValue value = GetStaticRaw(field, &error);
    auto result = MakeJavaResult<R>(value, std::move(error));
    if (!result.ok()) LogJavaError(m_name + "." + std::string(field), result.error);
    return result.value;
  }
  void SetStatic(std::string_view field, JavaValue value) const;

  JavaValue GetStaticRaw(std::string_view field, std::string* error) const;

 private:
  std::string m_name;
};

}  // namespace platform
