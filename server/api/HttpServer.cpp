/*
 * Connects the HTTP library to the router. Bind creates the server object, registers the handlers
 * and takes the port; Run then serves on that socket until Stop. For an API call the pre-routing
 * hook starts a thread-local trace, the POST handler passes the form field to Handle, which fills
 * the trace from the router's reply, and the logger prints the trace and clears it.
 */
#include "server/api/HttpServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "server/pages/AgreementPages.h"

namespace server {
namespace {

// Filled by the handler and read by the logger, both on the worker thread of the request.
struct RequestTrace {
  bool started = false;
  std::chrono::steady_clock::time_point start;
  bool answered = false;
  ResultCode code = ResultCode::kOk;
  std::string note;
};
// One worker may serve many requests in turn, so the trace is reset both when a request starts and
// after it is logged. Without the second reset, a request refused before routing would be logged
// with the values of the one before.
thread_local RequestTrace t_trace;

// The request path with control characters replaced, so a crafted path cannot forge or
// break log lines.
std::string LoggablePath(const std::string& path) {
  // Cuts the text to 200 bytes, which together with the 16 of the method keeps the log line within
  // its 512-byte buffer.
  std::string out = path.substr(0, 200);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

HttpServer::HttpServer(const ServerConfig& config, const ApiRouter& router)
    : m_config(config), m_router(router) {}

HttpServer::~HttpServer() = default;

bool HttpServer::Bind(const Listen& listen, std::string& error) {
  // One file name alone is enough to ask for TLS, so a forgotten second option is an error and not
  // a fallback to plain HTTP.
  if (!listen.certFile.empty() || !listen.keyFile.empty()) {
    if (listen.certFile.empty() || listen.keyFile.empty()) {
      error = "--tls-cert and --tls-key go together";
      return false;
    }
    m_http = std::make_unique<httplib::SSLServer>(listen.certFile.c_str(), listen.keyFile.c_str());
    if (!m_http->is_valid()) {
      error = "cannot load the TLS certificate or key";
      return false;
    }
  } else {
    m_http = std::make_unique<httplib::Server>();
  }
  auto& http = *m_http;
  const int threads = m_config.threads;
  // The library takes ownership of the queue made here. threads is copied into the lambda, which
  // runs later, when serving starts.
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  http.set_payload_max_length(m_config.maxBodyBytes);
  http.set_keep_alive_max_count(1000);
  http.set_keep_alive_timeout(m_config.keepAliveSeconds);
  http.set_tcp_nodelay(true);
  http.set_read_timeout(10, 0);
  http.set_write_timeout(10, 0);

  http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    t_trace = RequestTrace{};
    t_trace.started = true;
    t_trace.start = std::chrono::steady_clock::now();
    // Unhandled lets the normal routing go on.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  http.Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"status\":\"ok\"}", "application/json");
  });
  for (std::string_view page : {AgreementPages::kAgreementPath, AgreementPages::kPrivacyPath}) {
    http.Get(std::string(page), [](const httplib::Request& req, httplib::Response& res) {
      const auto body = AgreementPages::Find(req.path);
      if (!body) {
        res.status = 404;
        return;
      }
      // Static text only: nothing on the page may run or load from elsewhere.
      res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
      res.set_header("X-Content-Type-Options", "nosniff");
      res.set_content(std::string(*body), std::string(AgreementPages::kContentType));
    });
  }
  // The path is written out here and must stay the same as ApiRouter::kPrefix. The group catches
  // the rest: /qelvorn_2/ad/startVideo gives "ad/startVideo".
  http.Post(R"(/qelvorn_2/([A-Za-z]+/[A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
    // Stays null when the field is absent, which the router answers with kMissingParam; an empty
    // field is passed on as an empty string.
    const std::string* param = nullptr;
    std::string value;
    if (req.has_param("param")) {
      value = req.get_param_value("param");
      param = &value;
    }
    std::string body;
    int status = 200;
    Handle(req.matches[1], param, body, status);
    res.status = status;
    if (status == 200) res.set_content(body, "text/plain; charset=utf-8");
  });
  http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    char line[512];
    // Requests refused before routing (an oversized body) have no start time.
    char ms[32] = "-";
    if (t_trace.started) {
      std::snprintf(ms, sizeof ms, "%.2f",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t_trace.start).count());
    }
    std::string code = t_trace.answered ? std::to_string(static_cast<int>(t_trace.code)) : "-";
    // The path is printed without any query string, so nothing a caller appends is logged.
    std::snprintf(line, sizeof line, "request %.16s %s status=%d code=%s ms=%s",
                  LoggablePath(req.method).c_str(), LoggablePath(req.path).c_str(), res.status, code.c_str(), ms);
    std::string text = line;
    // Added outside the fixed buffer, so a long note is not cut off.
    if (!t_trace.note.empty()) text += " note=\"" + t_trace.note + "\"";
    if (t_trace.answered && t_trace.code != ResultCode::kOk) engine::Log::Warning(text);
    else engine::Log::Info(text);
    t_trace = RequestTrace{};
  });

  if (listen.port == 0) {
    m_port = http.bind_to_any_port(listen.host);
    if (m_port <= 0) {
      error = "cannot listen on " + listen.host;
      return false;
    }
  } else {
    if (!http.bind_to_port(listen.host, listen.port)) {
      error = "cannot listen on " + listen.host + ":" + std::to_string(listen.port);
      return false;
    }
    m_port = listen.port;
  }
  return true;
}

void HttpServer::Handle(const std::string& endpoint, const std::string* param, std::string& body,
                        int& status) {
  auto reply = m_router.Handle(endpoint, param);
  // The trace stays unanswered for an unknown endpoint, so its log line shows code=- at Info
  // level.
  if (!reply) {
    status = 404;
    return;
  }
  t_trace.answered = true;
  t_trace.code = reply->code;
  t_trace.note = reply->note;
  body = std::move(reply->body);
}

// False as well when Bind has not created a server.
bool HttpServer::Run() { return m_http && m_http->listen_after_bind(); }

void HttpServer::Stop() {
  if (m_http) m_http->stop();
}

}  // namespace server
