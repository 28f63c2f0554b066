#pragma once
// The operator's operations on a store: list players and withdrawals, decide an
// application under review, grant coins, block an account. The admin command line and the
// operator's console both go through these, so every rule (and every ledger row) lives in
// one place. Each operation is one store transaction.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/economy/Economy.h"
#include "server/store/Store.h"

namespace server {

class Operator {
 public:
  // An operation refused for a reason the operator can act on (unknown id, already
  // decided, balance out of range); the message says which.
  struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  struct WithdrawalRow {
    Withdrawal withdrawal;
    std::string uuid;  // the player's
  };

  // What the ledger's "request" column names for this operator's changes.
  static constexpr const char* kAdminTool = "admin";

  // `via` names the tool in the ledger rows this operator writes ("admin", "console");
  // `actor` who acts (a console operator's name, the shell user of the admin command).
  // Every decision, grant and block is written to the audit log under the actor's name
  // (the tool's when none is given), in the same transaction as the change itself.
  explicit Operator(Store& store, Economy::Clock clock = &Economy::SystemNow,
                    std::string via = kAdminTool, std::string actor = {})
      : m_store(store), m_clock(std::move(clock)), m_via(std::move(via)), m_actor(std::move(actor)) {}

  std::vector<Account> Players();
  // Every application, newest first, with those whose review is over marked paid.
  std::vector<WithdrawalRow> Withdrawals();
  // Pays (approve) or refuses and refunds (reject) an application under review.
  Withdrawal Decide(std::int64_t id, bool approve);
  // Adds `coins` (negative removes) to the player's balance; returns the account after.
  // `reason` goes to the audit log.
  Account Grant(const std::string& uuid, std::int64_t coins, const std::string& reason = {});
  void SetDisabled(const std::string& uuid, bool disabled);

  struct AuditReport {
    std::int64_t accounts = 0;
    std::int64_t ledgerRows = 0;
    std::vector<LedgerMismatch> mismatches;  // balance differs from the ledger's sum
    std::vector<std::string> keysPaidTwice;  // digests of video keys with two claim rows
    bool ok() const { return mismatches.empty() && keysPaidTwice.empty(); }
  };
  // Checks every balance against the ledger and every video key against double payment.
  AuditReport Audit();

 private:
  void Record(StoreSession& s, std::int64_t now, std::string action, std::string target, std::string detail) const;

  Store& m_store;
  Economy::Clock m_clock;
  std::string m_via;
  std::string m_actor;
};

}  // namespace server
