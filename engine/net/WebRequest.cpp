/*
 * Carries one request through a single life: Send checks the address and hands the request to a
 * scheduler, and Complete records the outcome. m_sent and m_done are never reset here, so a
 * request cannot be reused.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Log.h"
#include "engine/net/UrlPolicy.h"
#include "engine/net/WebRequestScheduler.h"

namespace engine {

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_unique<WebRequest>(WebMethod::Get, std::move(url));
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
  return std::make_unique<WebRequest>(WebMethod::Post, std::move(url), form.Encode());
}

WebRequest::WebRequest(WebMethod method, std::string url, std::string body)
    : m_method(method), m_url(std::move(url)), m_body(std::move(body)) {}

WebRequest::~WebRequest() {
  // The scheduler works with this object by reference and must let go of it before it dies.
  if (m_scheduler) m_scheduler->Cancel(*this);
}

void WebRequest::Send() { Send(WebRequestScheduler::Instance()); }

void WebRequest::Send(WebRequestScheduler& scheduler) {
  if (m_sent) {
    Log::Warning("WebRequest: already sent, ignored: " + m_url);
    return;
  }
  // Set before the address check, so a refused request is used up too.
  m_sent = true;
  std::string why;
  if (!UrlPolicy::IsAllowed(m_url, &why)) {
    Log::Error("WebRequest refused: " + why);
    Complete(why, 0);
    return;
  }
  scheduler.Start(*this);
}

void WebRequest::Abort() {
  // Keeps a late abort from overwriting a result already recorded.
  if (m_done) return;
  m_sent = true;  // an aborted request is never sent afterwards
  if (m_scheduler) m_scheduler->Cancel(*this);
  Complete("Request aborted", 0);
}

void WebRequest::Complete(std::string error, long responseCode) {
  if (!error.empty()) m_text.clear();  // a body cut off by a failure is not an answer
  m_error = std::move(error);
  m_responseCode = responseCode;
  m_done = true;
}

}  // namespace engine
