/*
 * Passes static field access to the bridge under the class's full name; a failed write is logged
 * here, while a failed read hands its error text to the caller.
 */
#include "platform/java/JavaClass.h"

#include "platform/java/JavaBridge.h"

namespace platform {

void JavaClass::SetStatic(std::string_view field, JavaValue value) const {
  std::string error;
  if (!JavaBridge::Instance().SetStatic(m_name, field, std::move(value), &error))
    LogJavaError(m_name + "." + std::string(field), error);
}

JavaValue JavaClass::GetStaticRaw(std::string_view field, std::string* error) const {
  return JavaBridge::Instance().GetStatic(m_name, field, error);
}

}  // namespace platform
