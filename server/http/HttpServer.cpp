/*
 * Accepts connections, shares them out over the I/O threads and shuts everything down in order.
 * AddListener binds a port and must come before Run, which starts one accept chain per listener
 * and one thread per context, then blocks. An accepted socket needs a slot from TakeSlot before a
 * session is made for it; the counts behind the slots enforce the limits and also tell Run when
 * the last connection is gone. Stop only raises flags: Run then closes the acceptors, asks the
 * sessions to finish, forces the rest at the deadline and joins the threads.
 */
#include "server/http/HttpServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/post.hpp>

#include <fstream>
#include <thread>

#include "server/http/Session.h"

namespace server::http {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

// The most the kernel takes as a listen backlog; listen() silently cuts larger values.
int SystemBacklog() {
  std::ifstream in("/proc/sys/net/core/somaxconn");
  int value = 0;
  // A file that is missing, unreadable or holds no positive number falls through to the
  // compile-time constant.
  if (in >> value && value > 0) return value;
  return SOMAXCONN;
}

// The text is the key of the per-address count. An IPv4 client seen through an IPv6 socket is
// turned back into plain IPv4 form, so it counts as the same address on either kind of listener.
// Sockets whose peer is already gone share the key "-".
std::string PeerAddress(const tcp::socket& socket) {
  error_code ec;
  auto endpoint = socket.remote_endpoint(ec);
  if (ec) return "-";
  auto address = endpoint.address();
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
  return address.to_string();
}

std::unique_ptr<asio::ssl::context> MakeTls(const std::string& cert, const std::string& key, std::string& error) {
  if (cert.empty() != key.empty()) {
    error = "--tls-cert and --tls-key go together";
    return nullptr;
  }
  auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
  tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                   asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                   asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
  error_code ec;
  // The certificate goes first: OpenSSL checks a key against the certificate already loaded, so a
  // pair that does not match fails here and not at the first handshake.
  tls->use_certificate_chain_file(cert, ec);
  if (!ec) tls->use_private_key_file(key, asio::ssl::context::pem, ec);
  if (ec) {
    error = "cannot load the TLS certificate or key (" + cert + ", " + key + ")";
    return nullptr;
  }
  return tls;
}

const char kBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 21\r\nRetry-After: 1\r\nConnection: close\r\n\r\ntoo many connections\n";

void Accept(ServerCore& core, Listener& listener);

void OnAccept(ServerCore& core, Listener& listener, IoContext& target, error_code ec, tcp::socket socket) {
  // The one path that ends the accept chain: the acceptor was closed by Run. Each other path arms
  // the next accept, at once or through the timer.
  if (ec == asio::error::operation_aborted || !listener.acceptor.is_open()) return;
  if (ec) {
    core.acceptWarning.Note(core.log(), "accepting a connection failed: " + ec.message());
    // Out of file descriptors or memory: wait a little instead of spinning on the error.
    listener.pauseTimer.expires_after(std::chrono::milliseconds(100));
    listener.pauseTimer.async_wait([&core, &listener](error_code e) {
      if (!e) Accept(core, listener);
    });
    return;
  }
  std::string peer = PeerAddress(socket);
  std::string why;
  if (!core.TakeSlot(peer, why)) {
    // Answered without a session and closed; a TLS client would not understand a plain answer.
    if (!listener.tls) ::send(socket.native_handle(), kBusy, sizeof kBusy - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    core.refusedWarning.Note(core.log(), "connection from " + peer + " refused: " + why);
    Accept(core, listener);
    return;
  }
  error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  socket.non_blocking(true, ignored);
  std::shared_ptr<SessionBase> session;
  if (listener.tls) {
    auto s = std::make_shared<TlsSession>(core, target, listener,
                                          asio::ssl::stream<tcp::socket>(std::move(socket), *listener.tls), peer);
    // Start runs on the thread of the session's own context, not on the accepting one. The
    // captured pointer keeps the session alive until then.
    asio::post(target.ioc, [s] { s->Start(); });
  } else {
    auto s = std::make_shared<PlainSession>(core, target, listener, std::move(socket), peer);
    asio::post(target.ioc, [s] { s->Start(); });
  }
  Accept(core, listener);
}

// Calls `what` on every session, each on its own I/O thread.
void ForEachSession(ServerCore& core, void (SessionBase::*what)()) {
  for (auto& context : core.contexts) {
    IoContext* c = context.get();
    asio::post(c->ioc, [c, what] {
      // A session may close and leave the set meanwhile: walk a copy.
      std::vector<SessionBase*> sessions(c->sessions.begin(), c->sessions.end());
      // An earlier call in this loop may have ended a later session, so each pointer is looked up
      // in the live set before it is used.
      for (SessionBase* s : sessions)
        if (c->sessions.count(s)) (s->*what)();
    });
  }
}

void Accept(ServerCore& core, Listener& listener) {
  // Round robin: with 4 contexts the counter values 0 to 5 pick contexts 0, 1, 2, 3, 0, 1. The new
  // socket belongs to the chosen context from the start.
  IoContext& target = *core.contexts[core.nextContext++ % core.contexts.size()];
  listener.acceptor.async_accept(target.ioc, [&core, &listener, &target](error_code ec, tcp::socket socket) {
    OnAccept(core, listener, target, ec, std::move(socket));
  });
}

}  // namespace

// Writes at most about one line a second and counts the rest. Of five calls within a second the
// first is logged and four are held; the next call after that second ends in "(and 4 more like
// it)". Held texts are dropped, and their number appears only when a later call comes.
void ThrottledWarning::Note(RequestLog& log, const std::string& text) {
  const auto now = std::chrono::steady_clock::now();
  unsigned long held = 0;
  {
    std::lock_guard lock(m_mutex);
    if (m_last != std::chrono::steady_clock::time_point{} && now - m_last < std::chrono::seconds(1)) {
      ++m_held;
      return;
    }
    m_last = now;
    held = m_held;
    m_held = 0;
  }
  log.Line(LogSeverity::kWarning, held == 0 ? text : text + " (and " + std::to_string(held) + " more like it)");
}

ServerCore::ServerCore(const ServerOptions& options, RequestLog& log)
    : m_options(options), m_log(log), m_workers(options.workerThreads < 1 ? 1 : options.workerThreads) {
  int threads = options.ioThreads;
  if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
  if (threads <= 0) threads = 1;
  // Stores the number really used, since hardware_concurrency may return 0 and ioThreads() reports
  // this value.
  m_options.ioThreads = threads;
  for (int i = 0; i < threads; ++i) {
    contexts.push_back(std::make_unique<IoContext>());
    // Without a guard, run() would return as soon as its context had no work, and that thread
    // would be lost.
    guards.push_back(asio::make_work_guard(contexts.back()->ioc));
  }
}

ServerCore::~ServerCore() {
  // Jobs not yet started hold sessions: drop them while the contexts still exist, then the
  // acceptors, then the contexts (whose pending handlers release the last sessions).
  m_workers.Shutdown();
  listeners.clear();
  guards.clear();
  contexts.clear();
}

// Checks and counts under one lock, so two callers cannot both take the last slot. Each success
// must be matched by one ReleaseSlot with the same address.
bool ServerCore::TakeSlot(const std::string& address, std::string& why) {
  const HttpLimits& l = m_options.limits;
  std::lock_guard lock(m_slotMutex);
  if (m_open.load() >= l.maxConnections) {
    why = "the server holds its most connections (" + std::to_string(l.maxConnections) + ")";
    return false;
  }
  int& mine = m_perAddress[address];
  if (l.maxConnectionsPerAddress > 0 && mine >= l.maxConnectionsPerAddress) {
    why = "the address holds its most connections (" + std::to_string(l.maxConnectionsPerAddress) + ")";
    if (mine == 0) m_perAddress.erase(address);
    return false;
  }
  ++mine;
  ++m_open;
  return true;
}

void ServerCore::ReleaseSlot(const std::string& address) {
  {
    std::lock_guard lock(m_slotMutex);
    auto it = m_perAddress.find(address);
    // Dropping the entry at zero keeps the map to addresses with open connections.
    if (it != m_perAddress.end() && --it->second <= 0) m_perAddress.erase(it);
    --m_open;
  }
  if (stopping()) stopChanged.notify_all();
}

HttpServer::HttpServer(const ServerOptions& options, RequestLog& log)
    : m_core(std::make_unique<ServerCore>(options, log)) {}

HttpServer::~HttpServer() = default;

int HttpServer::ioThreads() const { return m_core->options().ioThreads; }
int HttpServer::openConnections() const { return m_core->open(); }

bool HttpServer::CheckTls(const std::string& certFile, const std::string& keyFile, std::string& error) {
  return MakeTls(certFile, keyFile, error) != nullptr;
}

// Returns the bound port, or 0 with `error` set. Port 0 in `listen` lets the system choose, and
// the chosen one is returned. Clients can connect from here on, but wait in the backlog until Run
// accepts them.
int HttpServer::AddListener(const Listen& listen, Handler handler, std::string& error, RunsInline runsInline) {
  auto listener = std::make_unique<Listener>(m_core->contexts.front()->ioc);
  if (!listen.certFile.empty() || !listen.keyFile.empty()) {
    listener->tls = MakeTls(listen.certFile, listen.keyFile, error);
    if (!listener->tls) return 0;
  }
  error_code ec;
  auto address = asio::ip::make_address(listen.host, ec);
  if (ec) {
    // A host name: the first address it resolves to.
    asio::ip::tcp::resolver resolver(m_core->contexts.front()->ioc);
    auto results = resolver.resolve(listen.host, std::to_string(listen.port), ec);
    if (ec || results.empty()) {
      error = "cannot resolve " + listen.host;
      return 0;
    }
    address = results.begin()->endpoint().address();
  }
  const std::string shown = listen.host + ":" + std::to_string(listen.port);
  tcp::endpoint endpoint(address, static_cast<unsigned short>(listen.port));
  auto& acceptor = listener->acceptor;
  // Each step runs only if the ones before it succeeded, so `ec` keeps the first failure.
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  const int backlog = m_core->limits().listenBacklog > 0 ? m_core->limits().listenBacklog : SystemBacklog();
  if (!ec) acceptor.listen(backlog, ec);
  if (ec) {
    error = "cannot listen on " + shown + ": " + ec.message();
    return 0;
  }
  listener->port = acceptor.local_endpoint().port();
  listener->handler = std::move(handler);
  listener->runsInline = std::move(runsInline);
  listener->name = listen.name;
  const int port = listener->port;
  m_core->listeners.push_back(std::move(listener));
  return port;
}

// Returns false at once without listeners, otherwise blocks until Stop and the shutdown are done.
// It serves for one run: the acceptors, contexts and workers are not started again.
bool HttpServer::Run() {
  ServerCore& core = *m_core;
  if (core.listeners.empty()) return false;
  for (auto& listener : core.listeners) {
    Listener* l = listener.get();
    asio::post(core.contexts.front()->ioc, [&core, l] { Accept(core, *l); });
  }
  std::vector<std::thread> threads;
  for (auto& context : core.contexts) {
    IoContext* c = context.get();
    threads.emplace_back([c] { c->ioc.run(); });
  }

  std::unique_lock lock(core.stopMutex);
  // The flag is tested before waiting, so a Stop that came before Run is not missed.
  core.stopChanged.wait(lock, [&] { return core.stopRequested; });
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(core.options().stopSeconds));
  // Posted to the context that runs the accept handlers, so that closing cannot race with them.
  asio::post(core.contexts.front()->ioc, [&core] {
    for (auto& l : core.listeners) {
      error_code ignored;
      l->acceptor.close(ignored);
      l->pauseTimer.cancel();
    }
  });
  ForEachSession(core, &SessionBase::OnStop);
  // ReleaseSlot notifies without holding stopMutex, so a wake-up can fall between the test and the
  // wait; the 50 ms limit makes sure the count is read again.
  while (core.open() > 0 && std::chrono::steady_clock::now() < deadline)
    core.stopChanged.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
  if (core.open() > 0) {
    core.log().Line(LogSeverity::kWarning, "stop deadline reached: closing " + std::to_string(core.open()) +
                                               " connections still open");
    ForEachSession(core, &SessionBase::ForceClose);
    // Forced closes get up to one second more: with stopSeconds at 5, the connections are waited
    // for about 6 seconds at most.
    const auto grace = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (core.open() > 0 && std::chrono::steady_clock::now() < grace)
      core.stopChanged.wait_for(lock, std::chrono::milliseconds(20));
  }
  lock.unlock();
  // The work guards still hold the contexts open, so run() returns only because of this stop; the
  // joins depend on it.
  for (auto& context : core.contexts) context->ioc.stop();
  for (auto& t : threads) t.join();
  // Handler work still running (a store transaction) ends before Run returns, so that the
  // caller may close the store; work not yet started is dropped with its connection.
  core.workers().Shutdown();
  return true;
}

// Returns without waiting for the shutdown, which happens in Run. The atomic flag is set first, so
// it is already true when Run wakes.
void HttpServer::Stop() {
  m_core->m_stopping.store(true);
  {
    std::lock_guard lock(m_core->stopMutex);
    m_core->stopRequested = true;
  }
  m_core->stopChanged.notify_all();
}

}  // namespace server::http
