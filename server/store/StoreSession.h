#pragma once
// The operations available inside one store transaction. Everything a request reads and
// writes goes through one session, so a request that changes money is all-or-nothing.
// A backend for a database with row locks takes the lock in AccountById.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Account.h"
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
};

}  // namespace server
