/*
 * Fills in a class description through chained setters, each moving its argument in and returning
 * the same object.
 */
#include "platform/java/JavaClassDef.h"

namespace platform {

JavaClassDef& JavaClassDef::SetConstructor(Constructor constructor) {
  m_constructor = std::move(constructor);
  return *this;
}

JavaClassDef& JavaClassDef::Static(std::string method, StaticMethod fn) {
  m_static[std::move(method)] = std::move(fn);
  return *this;
}

JavaClassDef& JavaClassDef::Method(std::string method, InstanceMethod fn) {
  m_methods[std::move(method)] = std::move(fn);
  return *this;
}

JavaClassDef& JavaClassDef::StaticField(std::string field, JavaValue initial) {
  // Assigning through operator[] means a field given twice keeps the later value, as with methods.
  m_staticFields[std::move(field)] = std::move(initial);
  return *this;
}

}  // namespace platform
