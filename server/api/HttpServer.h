#pragma once
// Serves the API over HTTP (or HTTPS when given a certificate) with a pool of worker
// threads: POST /qelvorn_2/<endpoint> with the form field "param", GET /healthz and the
// agreement pages (GET /pages/agreement.html, /pages/privacy.html).
// Writes one log line per request: method, path, HTTP status, result code and latency.
#include <memory>
#include <string>

#include "server/api/ApiRouter.h"
#include "server/core/ServerConfig.h"

namespace httplib {
class Server;
}

namespace server {

class HttpServer {
 public:
  struct Listen {
    std::string host = "127.0.0.1";
    int port = 0;  // 0 picks a free port
    std::string certFile;
    std::string keyFile;
  };

  HttpServer(const ServerConfig& config, const ApiRouter& router);
  ~HttpServer();

  // Binds the listening socket. False with `error` set.
  bool Bind(const Listen& listen, std::string& error);
  int port() const { return m_port; }
  // Serves until Stop; requests in flight finish before it returns.
  bool Run();
  // Safe from any thread, also before Run.
  void Stop();

 private:
  void Handle(const std::string& endpoint, const std::string* param, std::string& body, int& status);

  const ServerConfig& m_config;
  const ApiRouter& m_router;
  std::unique_ptr<httplib::Server> m_http;
  int m_port = 0;
};

}  // namespace server
