// tesmaru-server: the game server (serve) and its operator tool (admin).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "server/admin/AdminCommand.h"
#include "server/api/ApiHandler.h"
#include "server/api/LiveApi.h"
#include "server/console/Console.h"
#include "server/core/ServerConfig.h"
#include "server/economy/Housekeeper.h"
#include "server/http/HttpServer.h"
#include "server/http/RequestLog.h"
#include "server/metrics/Metrics.h"
#include "server/metrics/MetricsHandler.h"
#include "server/metrics/RequestFormat.h"
#include "server/store/DataDir.h"
#include "server/store/NodeSettings.h"
#include "server/store/postgres/PgStore.h"
#include "server/store/sqlite/SqliteStore.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  tesmaru-server serve --listen HOST:PORT (--data DIR | --store postgresql://...)\n"
    "                       [--config FILE] [--adopt-config] [--tls-cert FILE --tls-key FILE]\n"
    "                       [--metrics-listen HOST:PORT] [--log-format text|json] [--parent PID]\n"
    "                       [--console-listen HOST:PORT [--console-static DIR]]\n"
    "  tesmaru-server admin (--data DIR | --store postgresql://...) [--json] players | withdrawals |\n"
    "                       approve ID |\n"
    "                       reject ID | grant UUID COINS | disable UUID | enable UUID | audit |\n"
    "                       operator add NAME | operator list\n";

int Usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "tesmaru-server: %s\n", problem.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

bool SplitHostPort(const std::string& text, std::string& host, int& port) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  std::string digits = text.substr(colon + 1);
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  port = std::stoi(digits);
  return port <= 65535;
}

// Every connection is a file descriptor: take the most the system allows this process.
void RaiseFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

server::http::ServerOptions HttpOptions(const server::ServerConfig& config) {
  server::http::ServerOptions o;
  o.ioThreads = config.ioThreads;
  o.workerThreads = config.threads;
  o.stopSeconds = config.stopSeconds;
  o.limits.maxHeaderBytes = config.maxHeaderBytes;
  o.limits.maxHeaderCount = config.maxHeaderCount;
  o.limits.maxBodyBytes = config.maxBodyBytes;
  o.limits.requestSeconds = config.requestSeconds;
  o.limits.keepAliveSeconds = config.keepAliveSeconds;
  o.limits.maxConnections = config.maxConnections;
  o.limits.maxConnectionsPerAddress = config.maxConnectionsPerAddress;
  o.limits.listenBacklog = config.listenBacklog;
  // Each connection needs a descriptor; keep some for the store, the log and accept().
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const long usable = static_cast<long>(limit.rlim_cur) - 64;
    if (usable > 0 && usable < o.limits.maxConnections) {
      engine::Log::Warning("server.maxConnections lowered to " + std::to_string(usable) +
                           " by the file descriptor limit");
      o.limits.maxConnections = static_cast<int>(usable);
    }
  }
  return o;
}

// SIGHUP: the configuration file again. A bad one is refused and the one in force stays.
// With a shared database the new file must agree with the economy it records (or, with
// --adopt-config, becomes it), as at start.
void Reload(server::LiveApi& api, const std::string& configFile, const server::LiveApi::Check& agrees) {
  if (configFile.empty()) {
    engine::Log::Warning("SIGHUP: the server was started without --config; the defaults stay in force");
    return;
  }
  std::string error;
  std::vector<std::string> notes;
  const bool taken = api.Reload(configFile, error, notes, agrees);
  server::Metrics::Global().CountReload(taken);
  if (!taken) {
    engine::Log::Error("configuration not reloaded: " + error + "; the previous configuration stays in force");
    return;
  }
  engine::Log::Info("configuration reloaded from " + configFile);
  for (const auto& note : notes) engine::Log::Warning("configuration: " + note);
}

// The chart library's files beside the program: <prefix>/share/tesmaru/console for
// <prefix>/bin/tesmaru-server, as the build and an install lay them out.
std::string DefaultConsoleStatic() {
  char exe[4096];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  std::string path(exe, static_cast<std::size_t>(n));
  auto bin = path.rfind('/');
  if (bin == std::string::npos) return {};
  auto prefix = path.rfind('/', bin == 0 ? 0 : bin - 1);
  if (prefix == std::string::npos) return {};
  return path.substr(0, prefix) + "/share/tesmaru/console";
}

int Serve(const std::vector<std::string>& args) {
  std::string listen, dataDir, storeUrl, configFile, cert, key, parent, metricsListen, consoleListen, consoleStatic,
      logFormat = "text";
  bool adoptConfig = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    const std::string& a = args[i];
    bool ok = true;
    if (a == "--listen") ok = value(listen);
    else if (a == "--data") ok = value(dataDir);
    else if (a == "--store") ok = value(storeUrl);
    else if (a == "--adopt-config") adoptConfig = true;
    else if (a == "--config") ok = value(configFile);
    else if (a == "--tls-cert") ok = value(cert);
    else if (a == "--tls-key") ok = value(key);
    else if (a == "--parent") ok = value(parent);
    else if (a == "--metrics-listen") ok = value(metricsListen);
    else if (a == "--console-listen") ok = value(consoleListen);
    else if (a == "--console-static") ok = value(consoleStatic);
    else if (a == "--log-format") ok = value(logFormat);
    else return Usage("unknown option " + a);
    if (!ok) return Usage(a + " needs a value");
  }
  server::http::Listen where;
  if (listen.empty() || !SplitHostPort(listen, where.host, where.port))
    return Usage("--listen HOST:PORT is required");
  if (dataDir.empty() && storeUrl.empty()) return Usage("--data DIR or --store URL is required");
  if (!dataDir.empty() && !storeUrl.empty()) return Usage("--data and --store name two stores; give one");
  if (!storeUrl.empty() && !server::PgStore::IsUrl(storeUrl))
    return Usage("--store needs a postgresql:// address");
  // The figures go on a listener of their own (plain HTTP; keep it on a private address).
  server::http::Listen metricsWhere;
  metricsWhere.name = "metrics";
  if (!metricsListen.empty() && !SplitHostPort(metricsListen, metricsWhere.host, metricsWhere.port))
    return Usage("--metrics-listen needs HOST:PORT");
  server::http::Listen consoleWhere;
  consoleWhere.name = "console";
  if (!consoleListen.empty() && !SplitHostPort(consoleListen, consoleWhere.host, consoleWhere.port))
    return Usage("--console-listen needs HOST:PORT");
  if (!consoleStatic.empty() && consoleListen.empty()) return Usage("--console-static goes with --console-listen");
  if (logFormat != "text" && logFormat != "json") return Usage("--log-format is text or json");
  pid_t parentPid = 0;
  if (!parent.empty()) {
    if (parent.size() > 9 || parent.find_first_not_of("0123456789") != std::string::npos || std::stol(parent) < 2)
      return Usage("--parent needs a process id");
    parentPid = static_cast<pid_t>(std::stol(parent));
  }
  where.certFile = cert;
  where.keyFile = key;
  consoleWhere.certFile = cert;
  consoleWhere.keyFile = key;

  std::string error;
  server::ServerConfig config = server::ServerConfig::Defaults();
  if (!configFile.empty()) {
    auto loaded = server::ServerConfig::LoadFile(configFile, error);
    if (!loaded) {
      engine::Log::Error(error);
      return 1;
    }
    config = std::move(*loaded);
  }

  // The signals are taken by one thread with sigwait; every other thread blocks them.
  // SIGHUP re-reads the configuration file.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // Started by a game for its own use: the kernel sends SIGTERM when the game goes, however
  // it goes (killed outright too), and the server stops as on any SIGTERM. A parent already
  // gone before this line (the process was handed to another) stops it at once.
  if (parentPid != 0) {
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parentPid) {
      engine::Log::Error("tesmaru-server: process " + parent + " that started it is gone");
      return 1;
    }
  }
  ::umask(077);
  // A certificate that does not load is refused before the data folder is touched.
  if (!where.certFile.empty() || !where.keyFile.empty()) {
    if (!server::http::HttpServer::CheckTls(where.certFile, where.keyFile, error)) {
      engine::Log::Error(error);
      return 1;
    }
  }
  RaiseFileLimit();

  std::unique_ptr<server::Store> store;
  std::optional<std::string> secret;
  if (!storeUrl.empty()) {
    // Many nodes, one database: the secret and the economy are the database's.
    auto pg = server::PgStore::Open(storeUrl, config.storeConnections, error);
    if (!pg) {
      engine::Log::Error(error);
      return 1;
    }
    engine::Log::Info("store: PostgreSQL (" + pg->description() + "), up to " +
                      std::to_string(config.storeConnections) + " connections");
    if (!server::NodeSettings::CheckConfig(*pg, config, adoptConfig, error)) {
      engine::Log::Error(error);
      return 1;
    }
    if (adoptConfig) engine::Log::Info("store: this node's configuration is now the database's");
    secret = server::NodeSettings::SharedSecret(*pg);
    store = std::move(pg);
  } else {
    auto dir = server::DataDir::Prepare(dataDir, error);
    if (!dir) {
      engine::Log::Error(error);
      return 1;
    }
    secret = dir->LoadOrCreateSecret(error);
    if (!secret) {
      engine::Log::Error(error);
      return 1;
    }
    store = server::SqliteStore::Open(dir->DatabasePath(), config.durableCommits, error);
    if (!store) {
      engine::Log::Error(error);
      return 1;
    }
  }
  server::LiveApi live(config, *store, *secret);
  server::LiveApi::Check agrees;
  if (!storeUrl.empty()) {
    agrees = [&store, adoptConfig](const server::ServerConfig& next, std::string& why) {
      return server::NodeSettings::CheckConfig(*store, next, adoptConfig, why);
    };
  }
  server::ApiHandler api(live);
  server::http::RequestLog requestLog;
  requestLog.SetFormatter(server::MakeRequestFormatter(
      logFormat == "json" ? server::LogFormat::kJson : server::LogFormat::kText, server::Metrics::Global()));
  server::http::HttpServer http(HttpOptions(config), requestLog);
  const int port = http.AddListener(where, std::ref(api), error, &server::ApiHandler::RunsInline);
  if (port == 0) {
    engine::Log::Error(error);
    return 1;
  }
  if (!metricsListen.empty()) {
    // Rendering the figures never waits on the store: it runs on the I/O threads.
    const int metricsPort = http.AddListener(metricsWhere, server::MakeMetricsHandler(server::Metrics::Global()), error,
                                             [](const server::http::Request&) { return true; });
    if (metricsPort == 0) {
      engine::Log::Error("metrics: " + error);
      return 1;
    }
    const std::string host =
        metricsWhere.host.find(':') != std::string::npos ? "[" + metricsWhere.host + "]" : metricsWhere.host;
    engine::Log::Info("metrics on http://" + host + ":" + std::to_string(metricsPort) + "/metrics");
  }
  // The operator's console, on its own address only.
  std::unique_ptr<server::Console> console;
  int consolePort = 0;
  if (!consoleListen.empty()) {
    server::Console::Options options;
    options.staticDir = consoleStatic.empty() ? DefaultConsoleStatic() : consoleStatic;
    console = std::make_unique<server::Console>(config, *store, options);
    consolePort = http.AddListener(consoleWhere, console->AsHandler(), error);
    if (consolePort == 0) {
      engine::Log::Error("console: " + error);
      return 1;
    }
  }
  std::string shown = where.host.find(':') != std::string::npos ? "[" + where.host + "]" : where.host;
  // The agreement links in the client parameters point at this server's own pages.
  // (publicUrl, when the configuration names one, comes first).
  live.SetListenAddress(std::string(cert.empty() ? "http://" : "https://") + shown + ":" + std::to_string(port));
  std::printf("listening on %s:%d\n", shown.c_str(), port);
  if (console) {
    const std::string& h = consoleWhere.host;
    std::printf("console on %s://%s:%d/\n", cert.empty() ? "http" : "https",
                (h.find(':') != std::string::npos ? "[" + h + "]" : h).c_str(), consolePort);
  }
  std::fflush(stdout);
  engine::Log::Info("tesmaru-server serving " + std::string(cert.empty() ? "http" : "https") + " on " + shown +
                    ":" + std::to_string(port) + " with " + std::to_string(http.ioThreads()) +
                    " I/O threads and " + std::to_string(config.threads) + " workers");

  std::atomic<bool> finished{false};
  std::thread waiter([&] {
    int signal = 0;
    while (sigwait(&signals, &signal) == 0 && signal == SIGHUP) Reload(live, configFile, agrees);
    if (finished.load()) return;
    engine::Log::Info(std::string("tesmaru-server stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    http.Stop();
  });
  // Lapsed sessions and video keys are purged every minute, not only when someone signs in.
  std::optional<server::Housekeeper> housekeeper(std::in_place, [&live] { live.Current()->economy.PurgeLapsed(); },
                                                 60.0);
  bool served = http.Run();
  housekeeper.reset();
  finished = true;
  if (!served) {
    // Serving failed on its own: wake the waiter so that it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
  }
  waiter.join();
  requestLog.Flush();
  console.reset();
  store.reset();
  engine::Log::Info("tesmaru-server stopped; store closed");
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("");
  std::string command = args.front();
  args.erase(args.begin());
  if (command == "serve") {
    try {
      return Serve(args);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("tesmaru-server cannot serve: ") + e.what());
      return 1;
    }
  }
  if (command == "admin") return server::AdminCommand::Run(args, std::cout, std::cerr);
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  return Usage("unknown command " + command);
}
