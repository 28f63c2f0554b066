#pragma once
// The server's HTTP/1.1 front door: listeners, each with its own Handler, served by a few
// event-driven I/O threads (no thread per connection), with blocking handler work run on a
// separate worker pool. TLS per listener, keep-alive, pipelining, the limits of HttpLimits,
// and a graceful stop that answers every request already received.
#include <functional>
#include <memory>
#include <string>

#include "server/http/HttpLimits.h"
#include "server/http/HttpMessage.h"
#include "server/http/RequestLog.h"

namespace server::http {

class ServerCore;

struct Listen {
  std::string host = "127.0.0.1";
  int port = 0;  // 0 picks a free port
  std::string certFile;  // both set: TLS on this listener
  std::string keyFile;
  std::string name = "api";  // names the listener in log lines
};

struct ServerOptions {
  int ioThreads = 0;      // 0: one per core
  int workerThreads = 8;  // for handlers that may block
  HttpLimits limits;
  double stopSeconds = 10;  // the longest a stop waits for requests in progress
};

class HttpServer {
 public:
  // True for a request whose handler never blocks (a precomputed answer): it then runs on
  // the I/O thread, which saves two thread hand-overs. Without one, every request goes to
  // the worker pool.
  using RunsInline = std::function<bool(const Request&)>;

  HttpServer(const ServerOptions& options, RequestLog& log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds a listener (before Run). Returns the bound port, or 0 with `error` set.
  int AddListener(const Listen& listen, Handler handler, std::string& error, RunsInline runsInline = {});
  // Serves until Stop, then drains: returns when every connection is closed, or when
  // stopSeconds have passed since Stop, and once the handler work under way is done.
  // False if it could not serve at all.
  bool Run();
  // Stops accepting, answers the requests already received (with "Connection: close"),
  // closes idle connections at once. Safe from any thread, also before Run.
  void Stop();

  int ioThreads() const;
  // Connections open right now (for tests and metrics).
  int openConnections() const;

  // Loads a certificate and key as a listener would, without binding anything; for
  // checking the command line before anything else is touched.
  static bool CheckTls(const std::string& certFile, const std::string& keyFile, std::string& error);

 private:
  std::unique_ptr<ServerCore> m_core;
};

}  // namespace server::http
