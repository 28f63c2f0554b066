#pragma once
// What every node serving one database must share so that any node can answer any request:
// the message secret (the envelope's key comes from it) and the economy. The secret lives in
// the database, made by the first node that starts; the economy comes from the config file
// each node is given, and the first node records it in the database so that a node started
// with a different file is refused instead of paying different prizes.
#include <string>

#include "server/core/ServerConfig.h"
#include "server/store/Store.h"

namespace server {

class NodeSettings {
 public:
  // The database's message secret, made from the CSPRNG when it has none yet.
  static std::string SharedSecret(Store& store);
  // True when `config` agrees with the configuration the database records (recorded now
  // when there is none, or replaced when `adopt`); otherwise false with `error` naming the
  // first member that differs.
  static bool CheckConfig(Store& store, const ServerConfig& config, bool adopt, std::string& error);
};

}  // namespace server
