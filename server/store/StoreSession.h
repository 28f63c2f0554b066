#pragma once
// The operations available inside one store transaction. Everything a request reads and
// writes goes through one session, so a request that changes money is all-or-nothing.
// A backend for a database with row locks takes the lock in AccountById.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Account.h"
#include "server/store/ConsoleRecords.h"
#include "server/store/LedgerEntry.h"
#include "server/store/VideoTicket.h"
#include "server/store/Withdrawal.h"

namespace server {

class StoreSession {
 public:
  virtual ~StoreSession() = default;

  virtual std::optional<Account> AccountById(std::int64_t id) = 0;
  virtual std::optional<Account> AccountByUuid(const std::string& uuid) = 0;
  virtual std::optional<Account> AccountByObjectId(const std::string& objectId) = 0;
  // Stores a new account and returns its id.
  virtual std::int64_t InsertAccount(const Account& account) = 0;
  // Writes every mutable field of the account with its id.
  virtual void UpdateAccount(const Account& account) = 0;
  // Every account, by id.
  virtual std::vector<Account> Accounts() = 0;

  virtual void InsertSession(const std::string& tokenHash, std::int64_t accountId,
                             std::int64_t expiresAt) = 0;
  // The account of a token that has not expired at `now`.
  virtual std::optional<std::int64_t> SessionAccount(const std::string& tokenHash,
                                                     std::int64_t now) = 0;
  virtual void DeleteExpired(std::int64_t now) = 0;

  virtual void InsertTicket(const VideoTicket& ticket) = 0;
  // Deletes the account's unclaimed keys still valid at `now` but the newest `keep`.
  virtual void TrimOpenTickets(std::int64_t accountId, std::int64_t now, int keep) = 0;
  virtual std::optional<VideoTicket> TicketByHash(const std::string& keyHash) = 0;
  // Marks an unclaimed key claimed; false when it was claimed already (by any node).
  virtual bool MarkTicketUsed(const std::string& keyHash, std::int64_t now) = 0;

  virtual std::int64_t InsertWithdrawal(const Withdrawal& withdrawal) = 0;
  virtual std::optional<Withdrawal> WithdrawalById(std::int64_t id) = 0;
  // The account's applications, newest first; every account's when accountId is 0.
  virtual std::vector<Withdrawal> Withdrawals(std::int64_t accountId) = 0;
  // Applications of one option that were not rejected, made at or after `since` (ms).
  virtual int CountWithdrawals(std::int64_t accountId, int optionId, std::int64_t since) = 0;
  virtual void SetWithdrawalStatus(std::int64_t id, WithdrawalStatus status,
                                   std::int64_t settledAt) = 0;
  // Marks every application under review whose due time has come as paid.
  virtual void SettleDue(std::int64_t now) = 0;
  virtual std::optional<CashRequest> CashRequestByHash(const std::string& keyHash) = 0;
  // Stores the application's answer under its key, replacing an older one with that key.
  virtual void PutCashRequest(const CashRequest& request) = 0;

  // Appends one ledger row; a second claim row naming the same video key is refused.
  virtual void AppendLedger(const LedgerEntry& entry) = 0;
  // The account's rows, oldest first; every account's when accountId is 0.
  virtual std::vector<LedgerEntry> Ledger(std::int64_t accountId) = 0;
  // Every account whose balance differs from the sum of its rows, by id.
  virtual std::vector<LedgerMismatch> LedgerMismatches() = 0;
  // The video keys (digests) that more than one claim row names.
  virtual std::vector<std::string> ClaimsPaidTwice() = 0;
  virtual std::int64_t LedgerRowCount() = 0;

  // A setting every node of the database shares; none when it was never written.
  virtual std::optional<std::string> Setting(const std::string& key) = 0;
  // Writes a setting; when `replace` is false an existing value is kept (the first node wins).
  virtual void PutSetting(const std::string& key, const std::string& value, bool replace,
                          std::int64_t now) = 0;

  // Marks the account as active on `day` (days in the server's zone); once a day counts.
  virtual void RecordActiveDay(std::int64_t accountId, std::int64_t day) = 0;

  // ---- The operator's console -------------------------------------------------------
  // Operator accounts, console sessions, the audit log, and the read-only queries its pages
  // show. None of them changes a player's coins: that goes through the Operator operations.

  // Stores a new operator and returns its id; throws if the name is taken.
  virtual std::int64_t InsertOperator(const OperatorAccount& op) = 0;
  virtual std::optional<OperatorAccount> OperatorByName(const std::string& name) = 0;
  virtual std::vector<OperatorAccount> Operators() = 0;

  virtual void InsertConsoleSession(const ConsoleSession& session) = 0;
  // The session of a token digest that has not expired at `now`, with its operator's name.
  virtual std::optional<ConsoleSession> ConsoleSessionByHash(const std::string& tokenHash,
                                                             std::int64_t now) = 0;
  virtual void DeleteConsoleSession(const std::string& tokenHash) = 0;
  virtual void DeleteExpiredConsoleSessions(std::int64_t now) = 0;

  virtual void InsertAudit(const AuditEntry& entry) = 0;
  // The newest `limit` entries, newest first.
  virtual std::vector<AuditEntry> AuditLog(int limit) = 0;

  // Applications under review, oldest first.
  virtual std::vector<Withdrawal> WithdrawalsUnderReview() = 0;
  // The player whose uuid, objectId or user id is `query`; failing that, the players whose
  // nickname contains it (as text, no wildcards), by id; at most `limit`.
  virtual std::vector<Account> FindAccounts(const std::string& query, int limit) = 0;
  // The account's newest `limit` ledger rows, newest first.
  virtual std::vector<LedgerEntry> RecentLedger(std::int64_t accountId, int limit) = 0;
  // Players of the days from `firstDay` to `lastDay`, by day; `offsetMs` is the server's
  // zone. Days with nothing are left out, as in the two below.
  virtual std::vector<DayFigures> DailyPlayers(std::int64_t firstDay, std::int64_t lastDay,
                                               std::int64_t offsetMs) = 0;
  // Ledger rows per day and source.
  virtual std::vector<LedgerDay> DailyLedger(std::int64_t firstDay, std::int64_t lastDay,
                                             std::int64_t offsetMs) = 0;
  // Withdrawals per day and amount text: applied for that day, and paid that day.
  virtual std::vector<CashDay> DailyCash(std::int64_t firstDay, std::int64_t lastDay,
                                         std::int64_t offsetMs) = 0;
};

}  // namespace server
