/*
 * Carries the untyped half of the object handle: constructor, method and static calls go on to the
 * bridge, while instance fields and native state are served straight from the shared JavaInstance.
 * Because copies of a handle point at one instance, a field set through one is seen through all.
 * The raw calls report failure through the error text, which the typed templates test for being
 * non-empty.
 */
#include "platform/java/JavaObject.h"

#include "engine/core/Log.h"
#include "platform/java/JavaBridge.h"
#include "platform/java/JavaInstance.h"

namespace platform {

std::string JavaTypeName(const JavaValue& value) {
  // Indexed by the variant's index(), so the order must match the alternatives of JavaValue: an
  // int64_t has index 3 and reads "long".
  static const char* const kNames[] = {"null",   "boolean", "int",     "long",     "float",
                                       "double", "String",  "HashMap", "String[]", "Object"};
  // A null handle falls through to the table and reads "Object".
  if (const auto* object = std::get_if<JavaObject>(&value); object && !object->isNull()) return object->className();
  return kNames[value.index()];
}

void LogJavaError(std::string_view what, const std::string& error) {
  engine::Log::Error("JavaBridge: " + std::string(what) + " failed: " + error);
}

const std::string& JavaObject::className() const {
  // The function returns a reference, so a null handle needs a string that outlives the call.
  static const std::string kEmpty;
  return m_instance ? m_instance->className : kEmpty;
}

JavaObject JavaObject::WrapRaw(std::string className, std::shared_ptr<void> state, std::type_index type) {
  JavaObject object;
  object.m_instance = std::make_shared<JavaInstance>(std::move(className), std::move(state), type);
  return object;
}

void* JavaObject::NativeState(std::type_index type) const {
  // The type must match exactly: state wrapped as a derived class is not found under its base,
  // since a void pointer cannot be adjusted between them.
  if (!m_instance || m_instance->type != type) return nullptr;
  return m_instance->state.get();
}

JavaValue JavaObject::InvokeRaw(std::string_view method, JavaArgs args, std::string* error) const {
  return JavaBridge::Instance().CallMethod(*this, method, args, error);
}

JavaValue JavaObject::GetRaw(std::string_view field, std::string* error) const {
  if (!m_instance) {
    if (error) *error = "java.lang.NullPointerException: field " + std::string(field) + " of a null object";
    return {};
  }
  const auto it = m_instance->fields.find(field);
  // A field that was never stored is an error, whereas a stored null comes back with the error
  // untouched.
  if (it == m_instance->fields.end()) {
    if (error) *error = "java.lang.NoSuchFieldError: " + std::string(field) + " in " + m_instance->className;
    return {};
  }
  return it->second;
}

void JavaObject::Set(std::string_view field, JavaValue value) const {
  if (!m_instance) {
    LogJavaError("setting " + std::string(field), "java.lang.NullPointerException: null object");
    return;
  }
  // Changes the shared instance and not the handle, which is why Set can be const.
  m_instance->fields.insert_or_assign(std::string(field), std::move(value));
}

JavaObject JavaObject::ConstructRaw(std::string_view className, JavaArgs args, std::string* error) {
  return JavaBridge::Instance().Construct(className, args, error);
}

JavaValue JavaObject::CallStaticRaw(std::string_view className, std::string_view method, JavaArgs args,
                                    std::string* error) {
  return JavaBridge::Instance().CallStatic(className, method, args, error);
}

}  // namespace platform
