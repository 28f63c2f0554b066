#pragma once
// The shared state behind a JavaObject handle; private to the bridge.
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/java/JavaObject.h"

namespace platform {

struct JavaInstance {
  JavaInstance(std::string name, std::shared_ptr<void> s, std::type_index t)
      : className(std::move(name)), state(std::move(s)), type(t) {}
  std::string className;
  std::shared_ptr<void> state;
  std::type_index type;
  std::map<std::string, JavaValue, std::less<>> fields;
};

}  // namespace platform
