#pragma once
// Runs the purge of lapsed sessions and video keys (Economy::PurgeLapsed) on a timer of its
// own, so that the tables stay bounded however seldom players sign in. Stops (and joins)
// when destroyed.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace server {

class Housekeeper {
 public:
  Housekeeper(std::function<void()> purge, double intervalSeconds);
  ~Housekeeper();
  Housekeeper(const Housekeeper&) = delete;
  Housekeeper& operator=(const Housekeeper&) = delete;

 private:
  void Loop(double intervalSeconds);

  std::function<void()> m_purge;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace server
