#pragma once
// The API with a configuration that can be replaced while the server runs (SIGHUP). The
// configuration in force, the economy and the router built on it make one generation; a
// reload builds a new generation and swaps it in atomically. Each request takes the
// generation current when it starts and keeps it alive to its end, so a request never
// sees half of one configuration and half of another, and no connection is dropped.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/api/ApiRouter.h"
#include "server/core/ServerConfig.h"
#include "server/economy/Economy.h"
#include "server/store/Store.h"

namespace server {

class LiveApi {
 public:
  struct Generation {
    Generation(ServerConfig c, Store& store, const std::string& secret)
        : config(std::move(c)), economy(config, store), router(config, economy, secret) {}
    const ServerConfig config;
    Economy economy;
    ApiRouter router;
  };

  LiveApi(ServerConfig config, Store& store, std::string secret);

  std::shared_ptr<const Generation> Current() const { return m_current.load(); }
  // The current generation's router answers.
  std::optional<ApiReply> Handle(std::string_view endpoint, const std::string* param) const {
    return Current()->router.Handle(endpoint, param);
  }

  // Reads `path` and puts its configuration in force. A file that cannot be read or has a
  // bad member is refused: false with `error` naming the member, and the old configuration
  // stays. Settings fixed at start (the serving limits, the commit mode) keep their old
  // values until a restart; `notes` names each such setting that differs. `agrees`, when
  // given, may refuse the new configuration too (nodes sharing one database must agree).
  using Check = std::function<bool(const ServerConfig&, std::string&)>;
  bool Reload(const std::string& path, std::string& error, std::vector<std::string>& notes, const Check& agrees = {});

  // Where the server is reached when the configuration names no publicUrl (the agreement
  // links point there); kept for the generations that reloads make. Call before serving.
  void SetListenAddress(const std::string& address);

 private:
  void ApplyAddress(Generation& generation) const;

  Store& m_store;
  const std::string m_secret;
  std::string m_listenAddress;
  std::atomic<std::shared_ptr<Generation>> m_current;
};

}  // namespace server
