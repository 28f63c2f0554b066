#pragma once
// The shared state of one HttpServer: its I/O contexts (one per I/O thread, each with the
// sessions it runs), the listeners, the worker pool, the connection counts and the stop
// flag. Internal to server/http.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/http/HttpServer.h"
#include "server/http/WorkerPool.h"

namespace server::http {

class SessionBase;

struct IoContext {
  // The sessions running on this context; touched only from its own thread. Declared
  // before the context, whose pending handlers release sessions when it is destroyed.
  std::unordered_set<SessionBase*> sessions;
  boost::asio::io_context ioc{1};
};

struct Listener {
  Listener(boost::asio::io_context& ioc) : acceptor(ioc), pauseTimer(ioc) {}
  boost::asio::ip::tcp::acceptor acceptor;
  boost::asio::steady_timer pauseTimer;  // waits out a full file table before accepting again
  std::unique_ptr<boost::asio::ssl::context> tls;
  Handler handler;
  HttpServer::RunsInline runsInline;
  std::string name;
  int port = 0;
};

// Writes a warning at most once a second per kind, with the number held back since.
class ThrottledWarning {
 public:
  void Note(RequestLog& log, const std::string& text);

 private:
  std::mutex m_mutex;
  std::chrono::steady_clock::time_point m_last{};
  unsigned long m_held = 0;
};

class ServerCore {
 public:
  ServerCore(const ServerOptions& options, RequestLog& log);
  ~ServerCore();

  const ServerOptions& options() const { return m_options; }
  const HttpLimits& limits() const { return m_options.limits; }
  RequestLog& log() { return m_log; }
  WorkerPool& workers() { return m_workers; }
  bool stopping() const { return m_stopping.load(std::memory_order_relaxed); }

  // Takes a connection slot for `address`; false (nothing taken) when a limit is reached,
  // with `why` set.
  bool TakeSlot(const std::string& address, std::string& why);
  void ReleaseSlot(const std::string& address);
  int open() const { return m_open.load(); }

  std::vector<std::unique_ptr<IoContext>> contexts;
  std::vector<std::unique_ptr<Listener>> listeners;
  std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards;
  std::size_t nextContext = 0;  // round robin of accepted connections; acceptor thread only
  ThrottledWarning refusedWarning;
  ThrottledWarning acceptWarning;

  std::atomic<bool> m_stopping{false};
  std::mutex stopMutex;
  std::condition_variable stopChanged;
  bool stopRequested = false;

 private:
  ServerOptions m_options;
  RequestLog& m_log;
  WorkerPool m_workers;
  std::atomic<int> m_open{0};
  std::mutex m_slotMutex;
  std::unordered_map<std::string, int> m_perAddress;
};

}  // namespace server::http
