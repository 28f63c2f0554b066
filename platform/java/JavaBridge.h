#pragma once
// The Java bridge stand-in: the registry of stand-in Java classes by full name and the
// calls into them. Game code goes through JavaClass and JavaObject; stand-in SDKs register
// their classes here at start. Calls never throw and never crash: what goes wrong is an
// error text (see JavaObject). Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/java/JavaClassDef.h"
#include "platform/java/JavaObject.h"

namespace platform {

class JavaBridge {
 public:
  // Starts with the built-in Java library classes (see JavaBuiltins).
  static JavaBridge& Instance();
  JavaBridge();

  // Adds the class, or replaces the one of the same name (with its static fields).
  void Register(JavaClassDef def);
  bool Unregister(std::string_view className);
  bool HasClass(std::string_view className) const;

  // The untyped calls; `error` is set (and the result null) on failure.
  JavaValue CallStatic(std::string_view className, std::string_view method, const JavaArgs& args,
                       std::string* error);
  JavaValue CallMethod(const JavaObject& self, std::string_view method, const JavaArgs& args, std::string* error);
  JavaObject Construct(std::string_view className, const JavaArgs& args, std::string* error);
  JavaValue GetStatic(std::string_view className, std::string_view field, std::string* error) const;
  bool SetStatic(std::string_view className, std::string_view field, JavaValue value, std::string* error);

 private:
  std::shared_ptr<JavaClassDef> Find(std::string_view className) const;
  std::map<std::string, std::shared_ptr<JavaClassDef>, std::less<>> m_classes;
};

}  // namespace platform
