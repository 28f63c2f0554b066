#pragma once
// Native reports delivered as calls of a component's methods by name. The native side (a
// stand-in SDK, on any thread) posts (object name, method name, text); once per frame, on
// the main thread, each report finds the first active game object of that name in the
// loaded scenes and calls the method registered under that name on each of its components
// that has one. Reports posted while reports are being delivered wait for the next frame.
//
//   dispatcher.Register<SdkCallback, &SdkCallback::OnSdkLoginCallBack>("OnSdkLoginCallBack");
//   dispatcher.Post("SdkCallback", "OnSdkLoginCallBack", "0|10086");  // any thread
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace platform {

class NativeMessageDispatcher {
 public:
  static NativeMessageDispatcher& Instance();

  // Makes `Method` callable by `name` on every component that is a T (subclasses too).
  // Registering the same type and name again replaces the earlier method.
  template <typename T, void (T::*Method)(const std::string&)>
  void Register(std::string name) {
    RegisterHandler(typeid(T), std::move(name), [](engine::Component& c, const std::string& text) {
      T* receiver = dynamic_cast<T*>(&c);
      if (!receiver) return false;
      (receiver->*Method)(text);
      return true;
    });
  }
  using Handler = std::function<bool(engine::Component&, const std::string& text)>;
  void RegisterHandler(std::type_index type, std::string name, Handler handler);
  void UnregisterAll();

  // Thread-safe.
  void Post(std::string objectName, std::string methodName, std::string text);
  std::size_t pendingCount() const;

  // Delivers the reports posted so far; returns how many reached a method. A report whose
  // object or method is missing is dropped with an error logged.
  int DeliverPending();
  // Runs DeliverPending once per frame, early in the frame (after input dispatch).
  // Returns the engine's system id.
  int AttachTo(engine::Engine& engine);

 private:
  struct Message {
    std::string objectName, methodName, text;
  };
  struct Entry {
    std::type_index type;
    std::string name;
    Handler handler;
  };
  bool Deliver(const Message& message);

  mutable std::mutex m_mutex;
  std::deque<Message> m_pending;
  std::vector<Entry> m_handlers;
};

}  // namespace platform
