#pragma once
// One HTTP exchange — a GET, or a POST of a URL-encoded form — run by a
// WebRequestScheduler without ever blocking the caller. Send it, then poll isDone() each
// frame or `co_await` it from a routine; on completion error() is empty on success and
// responseCode() and text() hold the answer. Main thread only.
#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/net/WebForm.h"

namespace engine {

class WebRequestScheduler;

enum class WebMethod { Get, Post };

class WebRequest {
 public:
  static std::unique_ptr<WebRequest> Get(std::string url);
  // The form's encoded text goes out as an application/x-www-form-urlencoded body.
  static std::unique_ptr<WebRequest> Post(std::string url, const WebForm& form);

  WebRequest(WebMethod method, std::string url, std::string body = {});
  // An exchange still in flight is aborted; nothing is called back later.
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // A limit for the whole exchange, in seconds; 0 (the default) leaves only the
  // scheduler's connect time-out. Set before Send.
  void SetTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }

  // Starts the exchange on the process-wide scheduler, or on the given one. A URL that
  // UrlPolicy refuses completes at once with its reason as the error, and nothing is sent.
  // A request is sent once; a second Send is ignored with a warning.
  void Send();
  void Send(WebRequestScheduler& scheduler);
  // Stops an exchange in flight (or one not sent yet, which then never is); it is done
  // with the error "Request aborted".
  void Abort();

  bool isSent() const { return m_sent; }
  bool isDone() const { return m_done; }
  // The transport's error text; empty when an answer arrived, whatever its status.
  const std::string& error() const { return m_error; }
  // The HTTP status of the answer, 0 when none arrived.
  long responseCode() const { return m_responseCode; }
  // The answer's body; empty when the exchange failed.
  const std::string& text() const { return m_text; }

  WebMethod method() const { return m_method; }
  const std::string& url() const { return m_url; }
  const std::string& body() const { return m_body; }

 private:
  friend class WebRequestScheduler;
  void Complete(std::string error, long responseCode);

  WebMethod m_method;
  std::string m_url;
  std::string m_body;
  int m_timeoutSeconds = 0;

  bool m_sent = false;
  bool m_done = false;
  std::string m_error;
  long m_responseCode = 0;
  std::string m_text;

  // Transport state, owned by the scheduler while the exchange runs.
  WebRequestScheduler* m_scheduler = nullptr;
  void* m_handle = nullptr;
  std::size_t m_maxResponseBytes = 0;
  bool m_tooLarge = false;
  std::array<char, 256> m_errorBuffer{};
};

}  // namespace engine
