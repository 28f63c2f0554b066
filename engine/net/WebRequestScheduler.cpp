/*
 * Runs HTTP exchanges side by side on one libcurl multi handle, without threads of its own. Start
 * turns a request into an easy handle and puts it in m_active; Pump lets libcurl move data, which
 * arrives through OnBody, and hands each finished transfer to Finish. Finish and Cancel both leave
 * through Detach, which frees the handle and takes the request off the list. The easy handle keeps
 * raw pointers into the request, so a request has to stay where it is until it is detached.
 */
#include "engine/net/WebRequestScheduler.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <mutex>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/UrlPolicy.h"
#include "engine/net/WebRequest.h"

namespace engine {
namespace {

CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }
CURL* Easy(void* p) { return static_cast<CURL*>(p); }

// curl_global_init has to run before other libcurl use, and more than one scheduler can be
// constructed, so the flag limits it to one run per process.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string TooLargeText(std::size_t limit) {
  return "The answer is larger than the limit of " + std::to_string(limit) + " bytes";
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

WebRequestScheduler& WebRequestScheduler::Instance() {
  static WebRequestScheduler instance;
  return instance;
}

WebRequestScheduler::WebRequestScheduler() {
  GlobalInit();
  m_multi = curl_multi_init();
  if (!m_multi) {
    Log::Error("WebRequestScheduler: curl_multi_init failed; every request will fail");
    return;
  }
  curl_multi_setopt(Multi(m_multi), CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
}

WebRequestScheduler::~WebRequestScheduler() {
  // Cancel takes the request off m_active, which is what ends this loop. The multi handle goes
  // last, once no easy handle is attached to it.
  while (!m_active.empty()) {
    WebRequest* request = m_active.back();
    Cancel(*request);
    request->Complete("Request aborted", 0);
  }
  if (m_multi) curl_multi_cleanup(Multi(m_multi));
}

std::size_t WebRequestScheduler::OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* request = static_cast<WebRequest*>(user);
  const std::size_t n = size * count;
  // Counts bytes after decompression. With a limit of 4194304 and 4194000 bytes held, a chunk of
  // 400 would make 4194400, so it is refused whole and m_tooLarge tells Finish why the transfer
  // failed.
  if (request->m_text.size() + n > request->m_maxResponseBytes) {
    request->m_tooLarge = true;
    return 0;  // anything but n fails the transfer
  }
  request->m_text.append(data, n);
  return n;
}

void WebRequestScheduler::Start(WebRequest& request) {
  CURL* easy = m_multi ? curl_easy_init() : nullptr;
  if (!easy) {
    request.Complete("The web client could not be started", 0);
    return;
  }
  const bool https = StartsWithNoCase(request.m_url, "https:");
  request.m_maxResponseBytes = m_maxResponseBytes;
  // Finish takes a first byte other than zero as a message from libcurl, so the buffer must start
  // out empty.
  request.m_errorBuffer[0] = '\0';

  curl_easy_setopt(easy, CURLOPT_URL, request.m_url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.m_errorBuffer.data());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  if (!m_caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, m_caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, m_connectTimeoutMs);
  if (request.m_timeoutSeconds > 0) {
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.m_timeoutSeconds) * 1000L);
  }
  // Lets libcurl refuse an answer by its announced length; OnBody still has to count, for bodies
  // that announce none or grow when decompressed.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxResponseBytes));
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestScheduler::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
  // Plain http only ever goes to this machine, so it must not be sent through a proxy
  // and must not follow a redirect elsewhere; https may follow redirects to https only.
  if (UrlPolicy::IsLoopbackUrl(request.m_url)) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  if (https) {
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  }
  if (request.m_method == WebMethod::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.m_body.size()));
    // libcurl keeps this pointer and does not copy the body, so m_body must not change while the
    // exchange runs. The explicit size above spares it from measuring the text up to a zero byte.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.m_body.c_str());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }

  const CURLMcode rc = curl_multi_add_handle(Multi(m_multi), easy);
  if (rc != CURLM_OK) {
    curl_easy_cleanup(easy);
    request.Complete(std::string("The request could not be started: ") + curl_multi_strerror(rc), 0);
    return;
  }
  // Set once libcurl has accepted the handle, so after a failed start m_scheduler does not point
  // here and Cancel has nothing to undo.
  request.m_handle = easy;
  request.m_scheduler = this;
  m_active.push_back(&request);
}

void WebRequestScheduler::Pump() {
  if (!m_multi || m_active.empty()) return;
  int running = 0;
  const CURLMcode rc = curl_multi_perform(Multi(m_multi), &running);
  if (rc != CURLM_OK) Log::Error(std::string("WebRequestScheduler: ") + curl_multi_strerror(rc));
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(Multi(m_multi), &queued)) {
    // Finish frees the easy handle, which also invalidates msg; both values are therefore passed
    // by value and msg is not touched again.
    if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, static_cast<int>(msg->data.result));
  }
}

void WebRequestScheduler::WaitAndPump(int timeoutMs) {
  // With nothing in flight this returns at once instead of sleeping for the time-out.
  if (m_multi && !m_active.empty()) {
    curl_multi_poll(Multi(m_multi), nullptr, 0, timeoutMs, nullptr);
  }
  Pump();
}

int WebRequestScheduler::AttachTo(Engine& engine) {
  // A request in flight is a wait on the outside: headless frames follow the clock then.
  engine.AddOutsideWait([this] { return !m_active.empty(); });
  // Both callbacks hold this scheduler's address, so it must live as long as the engine may call
  // them.
  return engine.AddSystem(FramePhase::Update, [this] { Pump(); });
}

void WebRequestScheduler::Finish(void* handle, int result) {
  WebRequest* request = nullptr;
  curl_easy_getinfo(Easy(handle), CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
  if (!request) return;
  long status = 0;
  curl_easy_getinfo(Easy(handle), CURLINFO_RESPONSE_CODE, &status);
  const auto code = static_cast<CURLcode>(result);
  std::string error;
  if (code != CURLE_OK) {
    // Checked first because a refusal by OnBody reaches this point as a plain write error, whose
    // own text would not mention the limit.
    if (request->m_tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      error = TooLargeText(request->m_maxResponseBytes);
    } else if (request->m_errorBuffer[0] != '\0') {
      error = request->m_errorBuffer.data();
    } else {
      error = curl_easy_strerror(code);
    }
  }
  // Status and error text are read before this frees the handle. Complete comes after it, when the
  // request is no longer listed as active.
  Detach(*request);
  request->Complete(std::move(error), status);
}

void WebRequestScheduler::Cancel(WebRequest& request) {
  if (request.m_scheduler != this) return;
  Detach(request);
}

void WebRequestScheduler::Detach(WebRequest& request) {
  if (request.m_handle) {
    // libcurl wants an easy handle removed from the multi handle before it is cleaned up.
    curl_multi_remove_handle(Multi(m_multi), Easy(request.m_handle));
    curl_easy_cleanup(Easy(request.m_handle));
    request.m_handle = nullptr;
  }
  request.m_scheduler = nullptr;
  m_active.erase(std::remove(m_active.begin(), m_active.end(), &request), m_active.end());
}

}  // namespace engine
