/*
 * Carries out the operator's actions as callbacks given to Store::Transact, which supplies the
 * session they read and write through. An action that changes a player or decides a withdrawal
 * checks its rules, writes the change and adds an audit entry through Record, all in one callback.
 * Coin movements also append a ledger row, and Audit later compares balances with those rows. A
 * broken rule throws Refused out of the callback.
 */
#include "server/admin/Operator.h"

#include <climits>
#include <map>

namespace server {

std::vector<Account> Operator::Players() {
  std::vector<Account> accounts;
  m_store.Transact([&](StoreSession& s) { accounts = s.Accounts(); });
  return accounts;
}

std::vector<Operator::WithdrawalRow> Operator::Withdrawals() {
  std::vector<WithdrawalRow> rows;
  const std::int64_t now = m_clock();
  m_store.Transact([&](StoreSession& s) {
    // Starting from an empty list keeps the result right should the callback run more than once.
    rows.clear();
    s.SettleDue(now);
    // One pass over the accounts serves all withdrawals. A withdrawal whose account is not in the
    // map gets an empty uuid.
    std::map<std::int64_t, std::string> uuids;
    for (const auto& a : s.Accounts()) uuids[a.id] = a.uuid;
    for (auto& w : s.Withdrawals(0)) {
      // Copied, not moved, because the same player may have further withdrawals in the list.
      std::string uuid = uuids[w.accountId];
      rows.push_back(WithdrawalRow{std::move(w), std::move(uuid)});
    }
  });
  return rows;
}

Withdrawal Operator::Decide(std::int64_t id, bool approve) {
  Withdrawal result;
  const std::int64_t now = m_clock();
  m_store.Transact([&](StoreSession& s) {
    // Settling comes first, so an application whose review time has run out is refused below as
    // already paid and can no longer be rejected.
    s.SettleDue(now);
    auto w = s.WithdrawalById(id);
    if (!w) throw Refused("no withdrawal with id " + std::to_string(id));
    // Without this check a second rejection would refund the same coins again.
    if (w->status != WithdrawalStatus::kUnderReview)
      throw Refused("withdrawal " + std::to_string(id) + " is already " +
                    (w->status == WithdrawalStatus::kPaid ? "paid" : "rejected"));
    if (!approve) {
      auto a = s.AccountById(w->accountId);
      if (!a) throw Refused("the account of withdrawal " + std::to_string(id) + " is gone");
      // A refund that does not fit would lose coins; the operator can approve it instead.
      if (a->money + w->coins > INT32_MAX)
        throw Refused("refunding withdrawal " + std::to_string(id) + " would take the balance past " +
                      std::to_string(INT32_MAX) + "; approve it or lower the balance first");
      // The balance changes before the ledger row is built, since the row records the balance
      // after the refund: 100 coins plus a refund of 300 gives a row of +300 with balance 400.
      // Approval moves no coins and so writes no row.
      a->money += w->coins;
      s.UpdateAccount(*a);
      s.AppendLedger(LedgerEntry{0, a->id, w->coins, a->money, ledger::kRefund, m_via + " reject",
                                 std::to_string(w->id), now});
    }
    // The local copy is updated along with the store because it is what the caller gets back.
    w->status = approve ? WithdrawalStatus::kPaid : WithdrawalStatus::kRejected;
    w->settledAt = now;
    s.SetWithdrawalStatus(w->id, w->status, now);
    Record(s, now, approve ? "approve" : "reject", "withdrawal " + std::to_string(w->id),
           "player " + std::to_string(w->accountId) + ", " + w->amount + ", " + std::to_string(w->coins) + " coins" +
               (approve ? "" : " refunded"));
    result = *w;
  });
  return result;
}

Account Operator::Grant(const std::string& uuid, std::int64_t coins, const std::string& reason) {
  Account result;
  const std::int64_t now = m_clock();
  m_store.Transact([&](StoreSession& s) {
    auto a = s.AccountByUuid(uuid);
    if (!a) throw Refused("no player with uuid " + uuid);
    // The sum is tested before anything is written: removing 150 from a balance of 100 gives -50
    // and is refused.
    std::int64_t money = a->money + coins;
    if (money < 0 || money > INT32_MAX)
      throw Refused("the balance would be " + std::to_string(money) + ", outside 0.." +
                    std::to_string(INT32_MAX));
    // Must run before a->money is overwritten, as the detail quotes the old balance: "+50 coins,
    // balance 100 -> 150".
    Record(s, now, "grant", "player " + uuid,
           (coins >= 0 ? "+" : "") + std::to_string(coins) + " coins, balance " + std::to_string(a->money) + " -> " +
               std::to_string(money) + (reason.empty() ? "" : ": " + reason));
    a->money = money;
    s.UpdateAccount(*a);
    s.AppendLedger(LedgerEntry{0, a->id, coins, money, ledger::kGrant, m_via + " grant", "", now});
    result = *a;
  });
  return result;
}

// The present state is not checked, so disabling a disabled player succeeds and adds another audit
// entry.
void Operator::SetDisabled(const std::string& uuid, bool disabled) {
  m_store.Transact([&](StoreSession& s) {
    auto a = s.AccountByUuid(uuid);
    if (!a) throw Refused("no player with uuid " + uuid);
    a->disabled = disabled;
    s.UpdateAccount(*a);
    Record(s, m_clock(), disabled ? "disable" : "enable", "player " + uuid, "");
  });
}

// Takes the caller's session so that the entry is written alongside the change; call it from
// inside a Transact callback.
void Operator::Record(StoreSession& s, std::int64_t now, std::string action, std::string target,
                      std::string detail) const {
  AuditEntry e;
  e.at = now;
  e.operatorName = m_actor.empty() ? m_via : m_actor;
  e.action = std::move(action);
  e.target = std::move(target);
  e.detail = std::move(detail);
  s.InsertAudit(e);
}

Operator::AuditReport Operator::Audit() {
  AuditReport report;
  m_store.Transact([&](StoreSession& s) {
    report = AuditReport{};
    report.accounts = static_cast<std::int64_t>(s.Accounts().size());
    report.ledgerRows = s.LedgerRowCount();
    report.mismatches = s.LedgerMismatches();
    report.keysPaidTwice = s.ClaimsPaidTwice();
  });
  return report;
}

}  // namespace server
