/*
 * Creates operator accounts and checks sign-ins against the store, with PasswordHash doing the
 * slow digest work. In both directions the hashing is done outside the store transaction, so a
 * transaction lasts only as long as its reads and writes. Names pass the same test on creation and
 * on sign-in.
 */
#include "server/console/OperatorAccounts.h"

#include "server/console/PasswordHash.h"

namespace server {

bool OperatorAccounts::ValidName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
          c == '-'))
      return false;
  return true;
}

bool OperatorAccounts::Add(Store& store, const std::string& name, const std::string& password, std::int64_t now,
                           const std::string& by, std::string& error) {
  if (!ValidName(name)) {
    error = "an operator name is 1 to 32 of the letters A-Z a-z, digits and . _ -";
    return false;
  }
  if (password.size() < kMinPassword || password.size() > kMaxPassword) {
    error = "the password must be " + std::to_string(kMinPassword) + " to " + std::to_string(kMaxPassword) +
            " characters long";
    return false;
  }
  OperatorAccount op;
  op.name = name;
  op.passwordHash = PasswordHash::Make(password);
  op.createdAt = now;
  bool taken = false;
  // The name check, the insert and the audit entry share one transaction, so an account and its
  // audit entry belong together. `taken` carries the outcome out of the lambda, whose early return
  // writes nothing.
  store.Transact([&](StoreSession& s) {
    if (s.OperatorByName(name)) {
      taken = true;
      return;
    }
    s.InsertOperator(op);
    s.InsertAudit(AuditEntry{0, now, by, "operator-add", "operator " + name, ""});
  });
  if (taken) {
    error = "there is already an operator called " + name;
    return false;
  }
  return true;
}

std::vector<OperatorAccount> OperatorAccounts::List(Store& store) {
  std::vector<OperatorAccount> out;
  store.Transact([&](StoreSession& s) { out = s.Operators(); });
  return out;
}

std::optional<OperatorAccount> OperatorAccounts::Check(Store& store, const std::string& name,
                                                       const std::string& password) {
  // A digest of a password nobody has, to spend the same time on names that do not exist.
  static const std::string decoy = PasswordHash::Make("decoy password of no operator");
  std::optional<OperatorAccount> op;
  // A malformed name or overlong password skips the store but still goes on to the hash below.
  if (ValidName(name) && password.size() <= kMaxPassword)
    store.Transact([&](StoreSession& s) { op = s.OperatorByName(name); });
  const bool match = PasswordHash::Verify(password.substr(0, kMaxPassword), op ? op->passwordHash : decoy);
  // `op` is tested as well as `match`: typing the decoy's own password matches the decoy digest,
  // yet there is no account to return.
  if (!op || !match) return std::nullopt;
  return op;
}

}  // namespace server
