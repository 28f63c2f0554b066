/*
 * Keeps the registry of classes by name and dispatches calls into them. A call finds the class
 * definition, then the member in it, copies the function out and runs it under Guarded; a miss or
 * an exception becomes text in `error` beside a null or default result. Success leaves `error`
 * untouched, so a caller that judges by it must pass it in empty. Definitions are held by shared
 * pointers, so one stays alive for a running call even when its class is replaced or removed.
 */
#include "platform/java/JavaBridge.h"

#include <exception>

#include "platform/java/JavaBuiltins.h"
#include "platform/java/JavaInstance.h"

namespace platform {
namespace {

// A null `error` means the caller does not want the text.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Runs a stand-in's code, turning whatever it throws into the call's error text.
template <typename F>
auto Guarded(std::string* error, F&& body) -> decltype(body()) {
  // JavaException is handled first so that its own Java class name leads the text, as in
  // "java.lang.ClassCastException: not a HashMap". Other exceptions are reported as a
  // RuntimeException.
  try {
    return body();
  } catch (const JavaException& e) {
    SetError(error, e.javaClass() + ": " + e.what());
  } catch (const std::exception& e) {
    SetError(error, std::string("java.lang.RuntimeException: ") + e.what());
  } catch (...) {
    SetError(error, "java.lang.RuntimeException: unknown failure");
  }
  return {};
}

std::string NoClass(std::string_view className) {
  return "java.lang.ClassNotFoundException: " + std::string(className);
}

}  // namespace

JavaBridge& JavaBridge::Instance() {
  static JavaBridge bridge;
  return bridge;
}

// Each bridge registers the built-in classes for itself, so one made apart from Instance() has
// them too.
JavaBridge::JavaBridge() { JavaBuiltins::RegisterInto(*this); }

void JavaBridge::Register(JavaClassDef def) {
  // The name is copied out first because `def` is moved from in the next statement, and the order
  // in which arguments are evaluated is not fixed.
  std::string name = def.name();
  m_classes.insert_or_assign(std::move(name), std::make_shared<JavaClassDef>(std::move(def)));
}

bool JavaBridge::Unregister(std::string_view className) {
  const auto it = m_classes.find(className);
  if (it == m_classes.end()) return false;
  m_classes.erase(it);
  return true;
}

bool JavaBridge::HasClass(std::string_view className) const { return m_classes.count(className) != 0; }

// Gives null for an unknown name, so callers must test the result before using it.
std::shared_ptr<JavaClassDef> JavaBridge::Find(std::string_view className) const {
  const auto it = m_classes.find(className);
  return it == m_classes.end() ? nullptr : it->second;
}

JavaValue JavaBridge::CallStatic(std::string_view className, std::string_view method, const JavaArgs& args,
                                 std::string* error) {
  const auto def = Find(className);
  // The comma operator sets the error text and then yields the null value to return.
  if (!def) return SetError(error, NoClass(className)), JavaValue{};
  const auto it = def->m_static.find(method);
  if (it == def->m_static.end()) {
    SetError(error, "java.lang.NoSuchMethodError: no static method " + std::string(method) + " in " +
                        std::string(className));
    return {};
  }
  const JavaClassDef::StaticMethod fn = it->second;  // the method may re-register its class
  return Guarded(error, [&]() -> JavaValue { return fn(args); });
}

JavaValue JavaBridge::CallMethod(const JavaObject& self, std::string_view method, const JavaArgs& args,
                                 std::string* error) {
  // Tested before the lookup, so a null object is reported as such and not as an unknown class.
  if (self.isNull()) {
    SetError(error, "java.lang.NullPointerException: " + std::string(method) + " called on a null object");
    return {};
  }
  const auto def = Find(self.className());
  if (!def) return SetError(error, NoClass(self.className())), JavaValue{};
  const auto it = def->m_methods.find(method);
  if (it == def->m_methods.end()) {
    SetError(error, "java.lang.NoSuchMethodError: no method " + std::string(method) + " in " + self.className());
    return {};
  }
  // Copied for the same reason as in CallStatic: the map entry may go away while the method runs.
  const JavaClassDef::InstanceMethod fn = it->second;
  // Methods take a non-const JavaObject&, so they work on a local copy of the const `self`.
  JavaObject receiver = self;
  return Guarded(error, [&]() -> JavaValue { return fn(receiver, args); });
}

JavaObject JavaBridge::Construct(std::string_view className, const JavaArgs& args, std::string* error) {
  const auto def = Find(className);
  if (!def) return SetError(error, NoClass(className)), JavaObject{};
  if (!def->m_constructor) {
    SetError(error, "java.lang.InstantiationException: " + std::string(className) + " has no constructor");
    return {};
  }
  const JavaClassDef::Constructor fn = def->m_constructor;
  return Guarded(error, [&]() -> JavaObject { return fn(args); });
}

JavaValue JavaBridge::GetStatic(std::string_view className, std::string_view field, std::string* error) const {
  const auto def = Find(className);
  if (!def) return SetError(error, NoClass(className)), JavaValue{};
  const auto it = def->m_staticFields.find(field);
  if (it == def->m_staticFields.end()) {
    SetError(error, "java.lang.NoSuchFieldError: " + std::string(field) + " in " + std::string(className));
    return {};
  }
  return it->second;
}

bool JavaBridge::SetStatic(std::string_view className, std::string_view field, JavaValue value, std::string* error) {
  // Writes go into the shared definition, so they last until the class is registered anew, which
  // brings its own fields.
  const auto def = Find(className);
  if (!def) return SetError(error, NoClass(className)), false;
  const auto it = def->m_staticFields.find(field);
  // Only fields the class already declares can be set; a misspelled name fails and does not create
  // a new field.
  if (it == def->m_staticFields.end()) {
    SetError(error, "java.lang.NoSuchFieldError: " + std::string(field) + " in " + std::string(className));
    return false;
  }
  it->second = std::move(value);
  return true;
}

}  // namespace platform
