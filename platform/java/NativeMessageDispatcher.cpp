/*
 * Collects messages from any thread in a queue, then takes the whole queue at once and delivers it
 * in posting order to the handlers registered under each method name. The mutex guards only the
 * queue; the handler list is used without it, so registering and delivering must stay on one
 * thread.
 */
#include "platform/java/NativeMessageDispatcher.h"

#include "engine/app/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace platform {

NativeMessageDispatcher& NativeMessageDispatcher::Instance() {
  // The language makes this first-use construction thread-safe, so the first call may come from
  // any thread.
  static NativeMessageDispatcher dispatcher;
  return dispatcher;
}

void NativeMessageDispatcher::RegisterHandler(std::type_index type, std::string name, Handler handler) {
  for (Entry& e : m_handlers) {
    // Both parts must match, so one method name can serve several component types; a replaced
    // handler keeps its place in the search order.
    if (e.type == type && e.name == name) {
      e.handler = std::move(handler);
      return;
    }
  }
  m_handlers.push_back({type, std::move(name), std::move(handler)});
}

void NativeMessageDispatcher::UnregisterAll() { m_handlers.clear(); }

void NativeMessageDispatcher::Post(std::string objectName, std::string methodName, std::string text) {
  std::lock_guard lock(m_mutex);
  m_pending.push_back({std::move(objectName), std::move(methodName), std::move(text)});
}

std::size_t NativeMessageDispatcher::pendingCount() const {
  std::lock_guard lock(m_mutex);
  return m_pending.size();
}

int NativeMessageDispatcher::DeliverPending() {
  std::deque<Message> batch;
  {
    std::lock_guard lock(m_mutex);
    // Delivery runs after the lock is released, so a handler can call Post without deadlocking on
    // the mutex.
    batch.swap(m_pending);
  }
  int delivered = 0;
  for (const Message& message : batch) delivered += Deliver(message) ? 1 : 0;
  return delivered;
}

bool NativeMessageDispatcher::Deliver(const Message& message) {
  const std::string what = message.objectName + "." + message.methodName;
  if (!engine::World::Current()) {
    engine::Log::Error("NativeMessage: no scene is loaded; report " + what + " dropped");
    return false;
  }
  engine::GameObject* target = engine::GameObject::Find(message.objectName);
  // Whatever else Find may match, only an object with exactly this name is accepted.
  if (!target || target->name() != message.objectName) {
    engine::Log::Error("NativeMessage: no active object named \"" + message.objectName + "\"; report " + what +
                       " dropped");
    return false;
  }
  bool received = false;
  // Handlers may add components or register more handlers; index-based loops stay valid.
  for (std::size_t i = 0; i < target->componentCount(); ++i) {
    engine::Component* component = target->GetComponentAt(i);
    if (!component || component->IsPendingDestroy()) continue;
    for (std::size_t h = 0; h < m_handlers.size(); ++h) {
      if (m_handlers[h].name != message.methodName) continue;
      // Runs a copy because a handler that registers another can make the vector reallocate and
      // destroy the function being executed.
      const Handler handler = m_handlers[h].handler;
      // False from a Register handler means the component is not of its type, so the search goes
      // on. The first handler that accepts ends the search for this component only; the object's
      // other components still get the message.
      if (handler(*component, message.text)) {
        received = true;
        break;
      }
    }
  }
  if (!received) {
    engine::Log::Error("NativeMessage: \"" + message.objectName + "\" has no receiver for " + message.methodName);
  }
  return received;
}

int NativeMessageDispatcher::AttachTo(engine::Engine& engine) {
  // The lambda holds a bare this, so the dispatcher must outlive the engine system it registers.
  return engine.AddSystem(engine::FramePhase::Input, [this] { DeliverPending(); }, 1000);
}

}  // namespace platform
