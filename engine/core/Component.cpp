/*
 * Answers come from the owning game object, with null or empty results while there is none.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
  return m_gameObject ? m_gameObject->transform() : nullptr;
}

const std::string& Component::name() const {
  // Static because name() returns a reference, which must outlive the call.
  static const std::string kNone;
  return m_gameObject ? m_gameObject->name() : kNone;
}

bool Component::IsPendingDestroy() const {
  return m_pendingDestroy || (m_gameObject && m_gameObject->IsPendingDestroy());
}

}  // namespace engine
