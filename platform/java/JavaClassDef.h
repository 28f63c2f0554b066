#pragma once
// The description of a stand-in Java class that the bridge registers: its full name, its
// constructor, its static and instance methods by name, and its static fields.
//
//   JavaClassDef def("com.vexlo.comsdk.SdkManager");
//   def.Static("instance", [](const JavaArgs&) -> JavaValue { return manager; })
//      .Method("getGameID", [](JavaObject&, const JavaArgs&) -> JavaValue { return "10001"; });
//   JavaBridge::Instance().Register(std::move(def));
//
// A method reads its arguments with JavaArg<T>(args, i) and reports a Java exception by
// throwing JavaException; a method of Java type void returns an empty JavaValue.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/java/JavaObject.h"

namespace platform {

class JavaClassDef {
 public:
  using StaticMethod = std::function<JavaValue(const JavaArgs& args)>;
  using InstanceMethod = std::function<JavaValue(JavaObject& self, const JavaArgs& args)>;
  // Returns the new instance, normally JavaObject::Wrap(name, state).
  using Constructor = std::function<JavaObject(const JavaArgs& args)>;

  explicit JavaClassDef(std::string name) : m_name(std::move(name)) {}
  const std::string& name() const { return m_name; }

  JavaClassDef& SetConstructor(Constructor constructor);
  // A later method of the same name replaces the earlier one; methods are found by name
  // alone and check their own arguments.
  JavaClassDef& Static(std::string method, StaticMethod fn);
  JavaClassDef& Method(std::string method, InstanceMethod fn);
  JavaClassDef& StaticField(std::string field, JavaValue initial);

 private:
  friend class JavaBridge;
  std::string m_name;
  Constructor m_constructor;
  std::map<std::string, StaticMethod, std::less<>> m_static;
  std::map<std::string, InstanceMethod, std::less<>> m_methods;
  std::map<std::string, JavaValue, std::less<>> m_staticFields;
};

}  // namespace platform
