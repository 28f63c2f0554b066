#pragma once
// The few classes of the Java library that code reaching the native side builds its
// arguments with: java.util.HashMap (String to String), java.lang.String and
// java.lang.reflect.Array (String arrays). Their instances convert to JavaMap,
// std::string and JavaStringArray wherever a stand-in asks for those types.
namespace platform {

class JavaBridge;

class JavaBuiltins {
 public:
  static void RegisterInto(JavaBridge& bridge);
};

}  // namespace platform
