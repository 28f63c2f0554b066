#pragma once
// Where the server keeps accounts, sessions, video keys and withdrawals. SQLite is the
// default backend; another database implements the same two classes.
#include <functional>

#include "server/store/StoreSession.h"

namespace server {

class Store {
 public:
  virtual ~Store() = default;

  // Runs `work` in one transaction: committed when it returns, rolled back when it
  // throws (the exception is passed on). Transactions never interleave on one account.
  virtual void Transact(const std::function<void(StoreSession&)>& work) = 0;
};

}  // namespace server
