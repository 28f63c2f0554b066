#pragma once
// Runs web requests over libcurl's multi interface. Pump() does whatever network work is
// ready and completes finished requests; it never waits, so the frame loop calls it once
// per frame. TLS peer and host verification are always on. Main thread only.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Engine;
class WebRequest;

class WebRequestScheduler {
 public:
  // The process-wide scheduler WebRequest::Send uses by default. The launcher attaches it
  // to the engine (AttachTo) so that the frame loop pumps it.
  static WebRequestScheduler& Instance();

  WebRequestScheduler();
  // Requests still in flight are aborted.
  ~WebRequestScheduler();
  WebRequestScheduler(const WebRequestScheduler&) = delete;
  WebRequestScheduler& operator=(const WebRequestScheduler&) = delete;

  // Advances every exchange and marks the finished ones done. Never blocks.
  void Pump();
  // Waits up to `timeoutMs` for network activity, then pumps. For tools and tests that
  // have no frame loop; the game never calls it.
  void WaitAndPump(int timeoutMs);

  // Pumps once per frame in the engine's Update phase, so a routine waiting on a request
  // resumes in the same frame its answer arrives, and tells the engine that a request in
  // flight is a wait on the outside (Engine::StepPaced). Returns the engine's system id.
  int AttachTo(Engine& engine);

  std::size_t activeCount() const { return m_active.size(); }

  // Settings, read by each request when it is sent.
  // A PEM file of certificate authorities trusted instead of the system's (for a server
  // with its own certificate); empty for the system store. Verification stays on.
  void SetCaFile(std::string path) { m_caFile = std::move(path); }
  const std::string& caFile() const { return m_caFile; }
  void SetConnectTimeoutMs(long ms) { m_connectTimeoutMs = ms; }
  long connectTimeoutMs() const { return m_connectTimeoutMs; }
  // Answers with a longer body fail with an error instead of filling memory.
  void SetMaxResponseBytes(std::size_t bytes) { m_maxResponseBytes = bytes; }
  std::size_t maxResponseBytes() const { return m_maxResponseBytes; }

  static constexpr long kDefaultConnectTimeoutMs = 10000;
  static constexpr std::size_t kDefaultMaxResponseBytes = 4u << 20;
  static constexpr long kMaxConnectionsPerHost = 6;

 private:
  friend class WebRequest;
  void Start(WebRequest& request);
  void Cancel(WebRequest& request);
  void Finish(void* handle, int result);
  void Detach(WebRequest& request);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);

  void* m_multi = nullptr;
  std::vector<WebRequest*> m_active;
  std::string m_caFile;
  long m_connectTimeoutMs = kDefaultConnectTimeoutMs;
  std::size_t m_maxResponseBytes = kDefaultMaxResponseBytes;
};

}  // namespace engine
