#pragma once
// The single process-wide instance of a plain manager class, reached as T::instance().
// Created on first use and never replaced or destroyed before the process ends.
// A derived class keeps its constructor protected and befriends Singleton<T>; tests that
// need a fresh object derive from T, which may call the protected constructor.

namespace tesmaru {

template <typename T>
class Singleton {
 public:
  static T& instance() {
    static T s_instance;
    return s_instance;
  }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() = default;
  ~Singleton() = default;
};

}  // namespace tesmaru
