#pragma once
// An asynchronous TapTap SDK operation. The SDK completes it on the main thread; callers
// poll isDone() once per frame (a routine can co_await the shared_ptr directly) and then
// read the outcome: a result, a failure with its message, or a cancellation.
#include <string>
#include <utility>

namespace sdk {

template <typename T>
class TapTask {
 public:
  enum class Status { Running, Completed, Faulted, Canceled };

  bool isDone() const { return m_status != Status::Running; }
  Status status() const { return m_status; }
  bool IsCompleted() const { return m_status == Status::Completed; }
  bool IsFaulted() const { return m_status == Status::Faulted; }
  bool IsCanceled() const { return m_status == Status::Canceled; }
  // Meaningful once completed; a default T otherwise.
  const T& result() const { return m_result; }
  const std::string& error() const { return m_error; }

  // The first outcome set wins; later ones are ignored.
  void SetResult(T value) {
    if (isDone()) return;
    m_result = std::move(value);
    m_status = Status::Completed;
  }
  void SetFaulted(std::string message) {
    if (isDone()) return;
    m_error = std::move(message);
    m_status = Status::Faulted;
  }
  void SetCanceled() {
    if (isDone()) return;
    m_status = Status::Canceled;
  }

 private:
  Status m_status = Status::Running;
  T m_result{};
  std::string m_error;
};

}  // namespace sdk
