#pragma once
// A callable bound to (receiver, method). Two delegates bound to the same receiver and the
// same member function compare equal, so a freshly made delegate can find and remove one
// registered earlier. Each member function gets a cheap identity from a template
// parameter; delegates made from lambdas or other callables never compare equal to
// anything but copies of themselves.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

template <typename Sig>
class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;

  // Binds `method` of `receiver`: Delegate<void()>::Bind<&Foo::Tick>(this).
  template <auto Method, typename T>
  static Delegate Bind(T* receiver, std::string name = {}) {
    Delegate d;
    d.m_receiver = receiver;
    d.m_method = &MethodTag<Method>::tag;
    d.m_call = [receiver](Args... args) -> R {
      return std::invoke(Method, receiver, std::forward<Args>(args)...);
    };
    d.m_name = name.empty() ? std::string("Delegate") : std::move(name);
    return d;
  }

  // Wraps any callable. Its identity is the wrapper itself: copies compare equal to each
  // other, a second wrapper of the same lambda does not.
  template <typename F>
  static Delegate FromCallable(F&& f, std::string name = {}) {
    Delegate d;
    auto holder = std::make_shared<int>(0);
    d.m_receiver = holder.get();
    d.m_keepAlive = holder;
    d.m_method = &s_callableTag;
    d.m_call = std::function<R(Args...)>(std::forward<F>(f));
    d.m_name = name.empty() ? std::string("Delegate") : std::move(name);
    return d;
  }

  explicit operator bool() const { return static_cast<bool>(m_call); }

  R operator()(Args... args) const { return m_call(std::forward<Args>(args)...); }

  bool operator==(const Delegate& other) const {
    return m_receiver == other.m_receiver && m_method == other.m_method;
  }
  bool operator!=(const Delegate& other) const { return !(*this == other); }

  const void* receiver() const { return m_receiver; }
  // A readable name for log lines (the class and method, when the binder gave one).
  const std::string& name() const { return m_name; }

 private:
  template <auto Method>
  struct MethodTag {
    static constexpr char tag = 0;
  };
  static constexpr char s_callableTag = 0;

  const void* m_receiver = nullptr;
  const void* m_method = nullptr;
  std::function<R(Args...)> m_call;
  std::shared_ptr<void> m_keepAlive;
  std::string m_name;
};

using Action = Delegate<void()>;

}  // namespace engine
