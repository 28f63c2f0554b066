/*
 * Holds the running configuration as a shared generation and replaces it whole. Reload loads the
 * file, puts back the settings that cannot change, asks the optional check, builds the new economy
 * and router and publishes them with one atomic store; a refusal on the way returns before that
 * store. SetListenAddress remembers the address for later reloads and applies it to the present
 * generation too.
 */
#include "server/api/LiveApi.h"

namespace server {

LiveApi::LiveApi(ServerConfig config, Store& store, std::string secret) : m_store(store), m_secret(std::move(secret)) {
  m_current.store(std::make_shared<Generation>(std::move(config), m_store, m_secret));
}

bool LiveApi::Reload(const std::string& path, std::string& error, std::vector<std::string>& notes,
                     const Check& agrees) {
  auto loaded = ServerConfig::LoadFile(path, error);
  if (!loaded) return false;
  // Holding the pointer keeps the old generation, and with it the reference taken below, alive
  // until the function ends.
  const std::shared_ptr<const Generation> old = Current();
  const ServerConfig& was = old->config;
  // The listener and the store were set up with these; the running server keeps them.
  auto keep = [&notes](const char* name, auto& now, const auto& before) {
    if (now != before) {
      notes.push_back(std::string(name) + " takes effect at the next restart");
      now = before;
    }
  };
  keep("server.threads", loaded->threads, was.threads);
  keep("server.ioThreads", loaded->ioThreads, was.ioThreads);
  keep("server.keepAliveSeconds", loaded->keepAliveSeconds, was.keepAliveSeconds);
  keep("server.requestSeconds", loaded->requestSeconds, was.requestSeconds);
  keep("server.maxHeaderBytes", loaded->maxHeaderBytes, was.maxHeaderBytes);
  keep("server.maxHeaderCount", loaded->maxHeaderCount, was.maxHeaderCount);
  keep("server.maxBodyBytes", loaded->maxBodyBytes, was.maxBodyBytes);
  keep("server.maxConnections", loaded->maxConnections, was.maxConnections);
  keep("server.maxConnectionsPerAddress", loaded->maxConnectionsPerAddress, was.maxConnectionsPerAddress);
  keep("server.listenBacklog", loaded->listenBacklog, was.listenBacklog);
  keep("server.stopSeconds", loaded->stopSeconds, was.stopSeconds);
  keep("server.durableCommits", loaded->durableCommits, was.durableCommits);
  keep("server.storeConnections", loaded->storeConnections, was.storeConnections);
  // Runs after the old settings are put back, so the check judges the configuration that would
  // really be in force. A refusal clears the notes, since nothing will change.
  if (agrees && !agrees(*loaded, error)) {
    notes.clear();
    return false;
  }
  auto next = std::make_shared<Generation>(std::move(*loaded), m_store, m_secret);
  // Must come before the store: it rewrites the router's prepared answer, which other threads may
  // read once the generation is published.
  ApplyAddress(*next);
  m_current.store(std::move(next));
  return true;
}

void LiveApi::SetListenAddress(const std::string& address) {
  m_listenAddress = address;
  ApplyAddress(*m_current.load());
}

void LiveApi::ApplyAddress(Generation& generation) const {
  if (generation.config.publicUrl.empty() && !m_listenAddress.empty()) generation.router.SetServerAddress(m_listenAddress);
}

}  // namespace server
