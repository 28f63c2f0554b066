#pragma once
// The console's operator accounts: adding one (name and password, the password kept only
// as a PasswordHash) and checking a sign-in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Store.h"

namespace server {

class OperatorAccounts {
 public:
  static constexpr std::size_t kMinPassword = 10;
  static constexpr std::size_t kMaxPassword = 256;

  // 1 to 32 of A-Z a-z 0-9 . _ -
  static bool ValidName(const std::string& name);
  // Adds the operator; false with `error` set for a bad name, a short password or a name
  // already taken. The addition is audited under `by`.
  static bool Add(Store& store, const std::string& name, const std::string& password, std::int64_t now,
                  const std::string& by, std::string& error);
  static std::vector<OperatorAccount> List(Store& store);
  // The operator whose name and password these are, or none. Runs the slow hash even for an
  // unknown name, so the answer's time does not tell which names exist.
  static std::optional<OperatorAccount> Check(Store& store, const std::string& name, const std::string& password);
};

}  // namespace server
