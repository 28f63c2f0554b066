/*
 * Jobs start in order of arrival on a fixed number of threads; one mutex guards both the queue and
 * the stop flag.
 */
#include "server/http/WorkerPool.h"

namespace server::http {

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() { Shutdown(); }

void WorkerPool::Post(std::function<void()> job) {
  {
    std::lock_guard lock(m_mutex);
    if (m_stop) return;
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
}

void WorkerPool::Shutdown() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
    // Swapping the queue out lets the jobs' destructors run after the lock is released, so one
    // that calls Post cannot deadlock.
    dropped.swap(m_jobs);
  }
  m_wake.notify_all();
  for (auto& t : m_threads)
    if (t.joinable()) t.join();
  m_threads.clear();
  // The dropped jobs are destroyed here, on the calling thread, after every worker is gone.
}

void WorkerPool::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
      if (m_stop) return;
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    // Unlocked, so others can post meanwhile; an exception leaving the job would end the process.
    job();
  }
}

}  // namespace server::http
