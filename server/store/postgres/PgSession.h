/*
 * Carries the store calls made inside one transaction over a borrowed PostgreSQL connection.
 * PgStore::Transact sends BEGIN, builds a session on a pooled connection, hands it to the work as
 * a StoreSession and sends COMMIT once the work returns. An exception leaving the work leads to a
 * rollback instead, so the calls made through one session take effect together or not at all. A
 * rerun builds a new session.
 */
#pragma once
// The PostgreSQL side of one transaction. Reading one account locks its row
// (SELECT … FOR UPDATE) until the transaction ends, so two nodes working on one account
// take turns and a balance is never spent twice.
#include "server/store/StoreSession.h"
#include "server/store/postgres/PgConnection.h"

namespace server {

class PgSession final : public StoreSession {
 public:
  explicit PgSession(PgConnection& db) : m_db(db) {}

  // A transaction that reads two accounts holds both row locks until it ends. Two such
  // transactions taking them in opposite order can deadlock; PostgreSQL then aborts one of them,
  // and Transact runs that one again.
  std::optional<Account> AccountById(std::int64_t id) override;
  std::optional<Account> AccountByUuid(const std::string& uuid) override;
  std::optional<Account> AccountByObjectId(const std::string& objectId) override;
  std::int64_t InsertAccount(const Account& account) override;
  void UpdateAccount(const Account& account) override;
  std::vector<Account> Accounts() override;

  void InsertSession(const std::string& tokenHash, std::int64_t accountId,
                     std::int64_t expiresAt) override;
  // The caller supplies the time here and in the other calls with a now parameter, so one
  // transaction can judge all its expiry checks by the same moment.
  std::optional<std::int64_t> SessionAccount(const std::string& tokenHash,
                                             std::int64_t now) override;
  void DeleteExpired(std::int64_t now) override;

  void InsertTicket(const VideoTicket& ticket) override;
  void TrimOpenTickets(std::int64_t accountId, std::int64_t now, int keep) override;
  std::optional<VideoTicket> TicketByHash(const std::string& keyHash) override;
  bool MarkTicketUsed(const std::string& keyHash, std::int64_t now) override;

  std::int64_t InsertWithdrawal(const Withdrawal& withdrawal) override;
  std::optional<Withdrawal> WithdrawalById(std::int64_t id) override;
  std::vector<Withdrawal> Withdrawals(std::int64_t accountId) override;
  int CountWithdrawals(std::int64_t accountId, int optionId, std::int64_t since) override;
  void SetWithdrawalStatus(std::int64_t id, WithdrawalStatus status,
                           std::int64_t settledAt) override;
  void SettleDue(std::int64_t now) override;
  std::optional<CashRequest> CashRequestByHash(const std::string& keyHash) override;
  void PutCashRequest(const CashRequest& request) override;

  void AppendLedger(const LedgerEntry& entry) override;
  std::vector<LedgerEntry> Ledger(std::int64_t accountId) override;
  std::vector<LedgerMismatch> LedgerMismatches() override;
  std::vector<std::string> ClaimsPaidTwice() override;
  std::int64_t LedgerRowCount() override;

  std::optional<std::string> Setting(const std::string& key) override;
  void PutSetting(const std::string& key, const std::string& value, bool replace, std::int64_t now) override;
  void RecordActiveDay(std::int64_t accountId, std::int64_t day) override;

  // ---- The operator's console
  std::int64_t InsertOperator(const OperatorAccount& op) override;
  std::optional<OperatorAccount> OperatorByName(const std::string& name) override;
  std::vector<OperatorAccount> Operators() override;
  void InsertConsoleSession(const ConsoleSession& session) override;
  std::optional<ConsoleSession> ConsoleSessionByHash(const std::string& tokenHash, std::int64_t now) override;
  void DeleteConsoleSession(const std::string& tokenHash) override;
  void DeleteExpiredConsoleSessions(std::int64_t now) override;
  void InsertAudit(const AuditEntry& entry) override;
  std::vector<AuditEntry> AuditLog(int limit) override;
  std::vector<Withdrawal> WithdrawalsUnderReview() override;
  std::vector<Account> FindAccounts(const std::string& query, int limit) override;
  std::vector<LedgerEntry> RecentLedger(std::int64_t accountId, int limit) override;
  // The range is given in day numbers but the offset in milliseconds. The two calls below take the
  // same three arguments, so one window can serve all three reports.
  std::vector<DayFigures> DailyPlayers(std::int64_t firstDay, std::int64_t lastDay, std::int64_t offsetMs) override;
  std::vector<LedgerDay> DailyLedger(std::int64_t firstDay, std::int64_t lastDay, std::int64_t offsetMs) override;
  std::vector<CashDay> DailyCash(std::int64_t firstDay, std::int64_t lastDay, std::int64_t offsetMs) override;

 private:
  // The key travels apart from the condition text, as a PgConnection::Value, so it need not be
  // pasted into the SQL.
  std::optional<Account> OneAccount(const std::string& where, const PgConnection::Value& key);

  // Borrowed, not owned. Transact gives the connection back to the pool after the commit, where
  // another thread may take it, so the work must not keep the session for later use.
  PgConnection& m_db;
};

}  // namespace server
