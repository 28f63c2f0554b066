/*
 * Turns the store's operations into parameterised SQL on a PostgreSQL connection and copies the
 * rows back into plain structs. No method here begins or commits a transaction, so row locks and
 * writes last as the surrounding transaction decides. Account and withdrawal rows pass through two
 * shared readers that depend on the order of the column lists. A failed statement leaves as the
 * PgError thrown by m_db.Run, while a row that is not found is an empty optional.
 */
#include "server/store/postgres/PgSession.h"

#include <map>

#include "server/store/StoreColumns.h"

namespace server {
namespace {

// Reads by position: each index is the column's place in columns::kAccount, with id at 0, money at
// 8 and pot_taken_today at 17. Inserting a column in the middle of that list shifts all the later
// indexes, and nothing would fail to compile.
Account ReadAccount(const PgRows& r, int i) {
  Account a;
  a.id = r.Int(i, 0);
  a.uuid = r.Text(i, 1);
  a.objectId = r.Text(i, 2);
  a.nickname = r.Text(i, 3);
  a.avatar = r.Text(i, 4);
  a.imei = r.Text(i, 5);
  a.oaid = r.Text(i, 6);
  a.androidId = r.Text(i, 7);
  a.money = r.Int(i, 8);
  a.disabled = r.Int(i, 9) != 0;
  a.createdAt = r.Int(i, 10);
  a.day = r.Int(i, 11);
  a.videosToday = static_cast<int>(r.Int(i, 12));
  a.drawsToday = static_cast<int>(r.Int(i, 13));
  a.potCollectedToday = r.Int(i, 14);
  a.potPending = r.Int(i, 15);
  a.potUsable = r.Int(i, 16);
  a.potTakenToday = r.Int(i, 17) != 0;
  return a;
}

// Follows the order of columns::kWithdrawal in the same way. The status number is cast without a
// check, so the numbers of WithdrawalStatus must stay as they are in stored rows.
Withdrawal ReadWithdrawal(const PgRows& r, int i) {
  Withdrawal w;
  w.id = r.Int(i, 0);
  w.accountId = r.Int(i, 1);
  w.optionId = static_cast<int>(r.Int(i, 2));
  w.amount = r.Text(i, 3);
  w.coins = r.Int(i, 4);
  w.status = static_cast<WithdrawalStatus>(r.Int(i, 5));
  w.createdAt = r.Int(i, 6);
  w.dueAt = r.Int(i, 7);
  w.settledAt = r.Int(i, 8);
  return w;
}

// Flags are stored as 1 or 0, and ReadAccount turns them back with != 0.
std::int64_t Flag(bool b) { return b ? 1 : 0; }

// 86400000, the same number the daily queries divide by in their SQL. The two must agree, or the
// range asked for and the day computed would drift apart.
constexpr std::int64_t kDayMs = 24 * 3600 * 1000LL;

}  // namespace

// The column name in where is pasted into the statement, so it must be a fixed name from the code;
// only key is bound. FOR UPDATE locks the row until the transaction ends, so a second request for
// the same account waits here and then sees the first one's balance instead of working from an old
// one.
std::optional<Account> PgSession::OneAccount(const std::string& where, const PgConnection::Value& key) {
  PgRows r = m_db.Run(std::string("SELECT ") + columns::kAccount + " FROM accounts WHERE " + where +
                          " = $1 FOR UPDATE",
                      {key});
  if (r.size() == 0) return std::nullopt;
  return ReadAccount(r, 0);
}

std::optional<Account> PgSession::AccountById(std::int64_t id) { return OneAccount("id", id); }
std::optional<Account> PgSession::AccountByUuid(const std::string& uuid) { return OneAccount("uuid", uuid); }
std::optional<Account> PgSession::AccountByObjectId(const std::string& objectId) {
  return OneAccount("object_id", objectId);
}

// The values stand in the order of the column list, $1 for uuid through $17 for pot_taken_today.
// The id in the argument is ignored; the database assigns one and RETURNING hands it back.
std::int64_t PgSession::InsertAccount(const Account& a) {
  PgRows r = m_db.Run(
      "INSERT INTO accounts (uuid, object_id, nickname, avatar, imei, oaid, android_id, money, "
      "disabled, created_at, day, videos_today, draws_today, pot_collected_today, pot_pending, "
      "pot_usable, pot_taken_today) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, "
      "$13, $14, $15, $16, $17) RETURNING id",
      {a.uuid, a.objectId, a.nickname, a.avatar, a.imei, a.oaid, a.androidId, a.money, Flag(a.disabled),
       a.createdAt, a.day, a.videosToday, a.drawsToday, a.potCollectedToday, a.potPending, a.potUsable,
       Flag(a.potTakenToday)});
  return r.Int(0, 0);
}

// Writes whole values, not differences, so the account should come from a locking read in the same
// transaction; an older copy would undo a newer balance. Changes to uuid, objectId or createdAt
// are not saved, as those columns are not in the list. An unknown id changes nothing and raises no
// error.
void PgSession::UpdateAccount(const Account& a) {
  m_db.Run(
      "UPDATE accounts SET nickname = $1, avatar = $2, imei = $3, oaid = $4, android_id = $5, "
      "money = $6, disabled = $7, day = $8, videos_today = $9, draws_today = $10, "
      "pot_collected_today = $11, pot_pending = $12, pot_usable = $13, pot_taken_today = $14 "
      "WHERE id = $15",
      {a.nickname, a.avatar, a.imei, a.oaid, a.androidId, a.money, Flag(a.disabled), a.day, a.videosToday,
       a.drawsToday, a.potCollectedToday, a.potPending, a.potUsable, Flag(a.potTakenToday), a.id});
}

// Takes no row locks, unlike the single-account lookups, so a balance from this list may be out of
// date by the time it is used.
std::vector<Account> PgSession::Accounts() {
  PgRows r = m_db.Run(std::string("SELECT ") + columns::kAccount + " FROM accounts ORDER BY id");
  std::vector<Account> out;
  for (int i = 0; i < r.size(); ++i) out.push_back(ReadAccount(r, i));
  return out;
}

void PgSession::InsertSession(const std::string& tokenHash, std::int64_t accountId, std::int64_t expiresAt) {
  m_db.Run("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES ($1, $2, $3)",
           {tokenHash, accountId, expiresAt});
}

// The comparison is strict: a session with expires_at 1000 is found at 999 and no longer at 1000.
// DeleteExpired uses the exact opposite, so it removes no session that would still be accepted
// here.
std::optional<std::int64_t> PgSession::SessionAccount(const std::string& tokenHash, std::int64_t now) {
  PgRows r = m_db.Run("SELECT account_id FROM sessions WHERE token_hash = $1 AND expires_at > $2",
                      {tokenHash, now});
  if (r.size() == 0) return std::nullopt;
  return r.Int(0, 0);
}

void PgSession::DeleteExpired(std::int64_t now) {
  m_db.Run("DELETE FROM sessions WHERE expires_at <= $1", {now});
  // Claimed and lapsed keys stay a day, so a late replay is told what happened to it.
  m_db.Run("DELETE FROM video_tickets WHERE expires_at <= $1", {now - 24 * 3600 * 1000LL});
  // Counted from creation, since a stored answer has no expiry of its own. Once it is gone,
  // CashRequestByHash no longer recognises a repeat of that application.
  m_db.Run("DELETE FROM cash_requests WHERE created_at <= $1", {now - 24 * 3600 * 1000LL});
}

// A usedAt of 0 is what marks the ticket as open for TrimOpenTickets and MarkTicketUsed.
void PgSession::InsertTicket(const VideoTicket& t) {
  m_db.Run(
      "INSERT INTO video_tickets (key_hash, account_id, kind, ad_unit, prize, issued_at, "
      "expires_at, used_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
      {t.keyHash, t.accountId, static_cast<int>(t.kind), t.adUnit, t.prize, t.issuedAt, t.expiresAt, t.usedAt});
}

// The inner query lists the open keys newest first and OFFSET skips the ones to keep. With five
// open keys and keep at 3, the two oldest are deleted. Ordering by key_hash as well makes the
// choice definite when keys were issued in the same millisecond.
void PgSession::TrimOpenTickets(std::int64_t accountId, std::int64_t now, int keep) {
  m_db.Run(
      "DELETE FROM video_tickets WHERE key_hash IN (SELECT key_hash FROM video_tickets "
      "WHERE account_id = $1 AND used_at = 0 AND expires_at > $2 ORDER BY issued_at DESC, key_hash "
      "OFFSET $3)",
      {accountId, now, keep});
}

// Returns claimed and expired tickets too, so the caller has to look at usedAt and expiresAt. The
// row is not locked; seeing usedAt at 0 here does not settle the claim, the result of
// MarkTicketUsed does.
std::optional<VideoTicket> PgSession::TicketByHash(const std::string& keyHash) {
  PgRows r = m_db.Run(
      "SELECT key_hash, account_id, kind, ad_unit, prize, issued_at, expires_at, used_at "
      "FROM video_tickets WHERE key_hash = $1",
      {keyHash});
  if (r.size() == 0) return std::nullopt;
  VideoTicket t;
  t.keyHash = r.Text(0, 0);
  t.accountId = r.Int(0, 1);
  t.kind = static_cast<TicketKind>(r.Int(0, 2));
  t.adUnit = r.Text(0, 3);
  t.prize = r.Int(0, 4);
  t.issuedAt = r.Int(0, 5);
  t.expiresAt = r.Int(0, 6);
  t.usedAt = r.Int(0, 7);
  return t;
}

// Test and mark are one statement, so two requests with the same key cannot both get true: once
// used_at is set, the condition matches no row. The time passed must not be 0, which would leave
// the key unclaimed.
bool PgSession::MarkTicketUsed(const std::string& keyHash, std::int64_t now) {
  return m_db.Run("UPDATE video_tickets SET used_at = $1 WHERE key_hash = $2 AND used_at = 0", {now, keyHash})
             .affected() == 1;
}

std::int64_t PgSession::InsertWithdrawal(const Withdrawal& w) {
  PgRows r = m_db.Run(
      "INSERT INTO withdrawals (account_id, option_id, amount, coins, status, created_at, due_at, "
      "settled_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
      {w.accountId, w.optionId, w.amount, w.coins, static_cast<int>(w.status), w.createdAt, w.dueAt,
       w.settledAt});
  return r.Int(0, 0);
}

// Locks the row, so that two transactions deciding on the same application take turns and the
// second one reads the status the first one left.
std::optional<Withdrawal> PgSession::WithdrawalById(std::int64_t id) {
  PgRows r = m_db.Run(std::string("SELECT ") + columns::kWithdrawal + " FROM withdrawals WHERE id = $1 FOR UPDATE",
                      {id});
  if (r.size() == 0) return std::nullopt;
  return ReadWithdrawal(r, 0);
}

std::vector<Withdrawal> PgSession::Withdrawals(std::int64_t accountId) {
  // Account 0 selects the statement without a filter. Ids stand in for age in the ordering.
  PgRows r = accountId
                 ? m_db.Run(std::string("SELECT ") + columns::kWithdrawal +
                                " FROM withdrawals WHERE account_id = $1 ORDER BY id DESC",
                            {accountId})
                 : m_db.Run(std::string("SELECT ") + columns::kWithdrawal + " FROM withdrawals ORDER BY id DESC");
  std::vector<Withdrawal> out;
  for (int i = 0; i < r.size(); ++i) out.push_back(ReadWithdrawal(r, i));
  return out;
}

// The status test leaves in both applications under review and paid ones. With one paid, one under
// review and one rejected since the given time, the count is 2.
int PgSession::CountWithdrawals(std::int64_t accountId, int optionId, std::int64_t since) {
  PgRows r = m_db.Run(
      "SELECT COUNT(*) FROM withdrawals WHERE account_id = $1 AND option_id = $2 AND "
      "created_at >= $3 AND status <> $4",
      {accountId, optionId, since, static_cast<int>(WithdrawalStatus::kRejected)});
  return static_cast<int>(r.Int(0, 0));
}

// Overwrites whatever status is there. A caller that must not settle an application twice has to
// check the status first, under the lock WithdrawalById takes.
void PgSession::SetWithdrawalStatus(std::int64_t id, WithdrawalStatus status, std::int64_t settledAt) {
  m_db.Run("UPDATE withdrawals SET status = $1, settled_at = $2 WHERE id = $3",
           {static_cast<int>(status), settledAt, id});
}

// Records the due time, not now, as the time of payment. DailyCash therefore counts the payment on
// the day it fell due, however late this runs. Rows already paid or rejected do not match, so
// running it again changes nothing.
void PgSession::SettleDue(std::int64_t now) {
  m_db.Run("UPDATE withdrawals SET status = $1, settled_at = due_at WHERE status = $2 AND due_at <= $3",
           {static_cast<int>(WithdrawalStatus::kPaid), static_cast<int>(WithdrawalStatus::kUnderReview), now});
}

// Stores coins and balance as given, without comparing them with the account. The matching
// UpdateAccount belongs in the same transaction; a row without it makes the account show up in
// LedgerMismatches. The entry's id is ignored.
void PgSession::AppendLedger(const LedgerEntry& e) {
  m_db.Run(
      "INSERT INTO ledger (account_id, coins, balance, source, request, ref, created_at) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7)",
      {e.accountId, e.coins, e.balance, e.source, e.request, e.ref, e.createdAt});
}

std::vector<LedgerEntry> PgSession::Ledger(std::int64_t accountId) {
  // The columns are in the field order of LedgerEntry, which is filled by position below.
  // RecentLedger repeats this list and has to change with it.
  const std::string columns = "SELECT id, account_id, coins, balance, source, request, ref, created_at FROM ledger ";
  PgRows r = accountId ? m_db.Run(columns + "WHERE account_id = $1 ORDER BY id", {accountId})
                       : m_db.Run(columns + "ORDER BY id");
  std::vector<LedgerEntry> out;
  for (int i = 0; i < r.size(); ++i)
    out.push_back(LedgerEntry{r.Int(i, 0), r.Int(i, 1), r.Int(i, 2), r.Int(i, 3), r.Text(i, 4), r.Text(i, 5),
                              r.Text(i, 6), r.Int(i, 7)});
  return out;
}

// The sums are made per account first and then joined to all accounts, so one without any rows
// counts as 0 instead of dropping out. An account with 50 coins and rows of 30 and 10 is returned
// with a sum of 40; one with 0 coins and no rows is not.
std::vector<LedgerMismatch> PgSession::LedgerMismatches() {
  PgRows r = m_db.Run(
      "SELECT a.id, a.uuid, a.money, COALESCE(l.total, 0) FROM accounts a "
      "LEFT JOIN (SELECT account_id, SUM(coins) AS total FROM ledger GROUP BY account_id) l "
      "ON l.account_id = a.id WHERE a.money <> COALESCE(l.total, 0) ORDER BY a.id");
  std::vector<LedgerMismatch> out;
  for (int i = 0; i < r.size(); ++i) out.push_back(LedgerMismatch{r.Int(i, 0), r.Text(i, 1), r.Int(i, 2), r.Int(i, 3)});
  return out;
}

// The two names are the values of ledger::kVideo and ledger::kWheel written out; they must change
// together. Other sources are left out because their ref is not a video key, and the empty refs
// among them would group as one repeated claim.
std::vector<std::string> PgSession::ClaimsPaidTwice() {
  PgRows r = m_db.Run(
      "SELECT ref FROM ledger WHERE source IN ('video', 'wheel') GROUP BY ref HAVING COUNT(*) > 1 ORDER BY ref");
  std::vector<std::string> out;
  for (int i = 0; i < r.size(); ++i) out.push_back(r.Text(i, 0));
  return out;
}

std::int64_t PgSession::LedgerRowCount() { return m_db.Run("SELECT COUNT(*) FROM ledger").Int(0, 0); }

std::optional<CashRequest> PgSession::CashRequestByHash(const std::string& keyHash) {
  PgRows r = m_db.Run(
      "SELECT key_hash, account_id, withdrawal_id, answer, created_at FROM cash_requests WHERE key_hash = $1",
      {keyHash});
  if (r.size() == 0) return std::nullopt;
  return CashRequest{r.Text(0, 0), r.Int(0, 1), r.Int(0, 2), r.Text(0, 3), r.Int(0, 4)};
}

// In the conflict branch, excluded is the row that was to be inserted. Taking created_at from it
// also restarts the day that DeleteExpired allows the answer.
void PgSession::PutCashRequest(const CashRequest& c) {
  m_db.Run(
      "INSERT INTO cash_requests (key_hash, account_id, withdrawal_id, answer, created_at) "
      "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (key_hash) DO UPDATE SET account_id = excluded.account_id, "
      "withdrawal_id = excluded.withdrawal_id, answer = excluded.answer, created_at = excluded.created_at",
      {c.keyHash, c.accountId, c.withdrawalId, c.answer, c.createdAt});
}

// A setting stored as empty text is still found; only an absent row gives none.
std::optional<std::string> PgSession::Setting(const std::string& key) {
  PgRows r = m_db.Run("SELECT value FROM settings WHERE key = $1", {key});
  if (r.size() == 0) return std::nullopt;
  return r.Text(0, 0);
}

// With replace false, a conflict leaves the old value and its time alone and reports no error. The
// caller is not told which happened and must read the setting back, as NodeSettings does.
void PgSession::PutSetting(const std::string& key, const std::string& value, bool replace, std::int64_t now) {
  m_db.Run(replace ? "INSERT INTO settings (key, value, updated_at) VALUES ($1, $2, $3) ON CONFLICT (key) "
                     "DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at"
                   : "INSERT INTO settings (key, value, updated_at) VALUES ($1, $2, $3) ON CONFLICT (key) DO NOTHING",
           {key, value, now});
}

// A repeat on the same day meets the existing row and is dropped. DailyPlayers counts these rows,
// so a player active ten times in a day counts once.
void PgSession::RecordActiveDay(std::int64_t accountId, std::int64_t day) {
  m_db.Run("INSERT INTO player_days (day, account_id) VALUES ($1, $2) ON CONFLICT DO NOTHING", {day, accountId});
}

// ---- The operator's console -------------------------------------------------------------

std::int64_t PgSession::InsertOperator(const OperatorAccount& op) {
  PgRows r = m_db.Run("INSERT INTO operators (name, password_hash, created_at) VALUES ($1, $2, $3) RETURNING id",
                      {op.name, op.passwordHash, op.createdAt});
  return r.Int(0, 0);
}

std::optional<OperatorAccount> PgSession::OperatorByName(const std::string& name) {
  PgRows r = m_db.Run("SELECT id, name, password_hash, created_at FROM operators WHERE name = $1", {name});
  if (r.size() == 0) return std::nullopt;
  return OperatorAccount{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2), r.Int(0, 3)};
}

std::vector<OperatorAccount> PgSession::Operators() {
  PgRows r = m_db.Run("SELECT id, name, password_hash, created_at FROM operators ORDER BY name");
  std::vector<OperatorAccount> out;
  for (int i = 0; i < r.size(); ++i) out.push_back({r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Int(i, 3)});
  return out;
}

void PgSession::InsertConsoleSession(const ConsoleSession& c) {
  m_db.Run("INSERT INTO console_sessions (token_hash, operator_id, csrf_token, expires_at) VALUES ($1, $2, $3, $4)",
           {c.tokenHash, c.operatorId, c.csrfToken, c.expiresAt});
}

// The operator's name comes from the join, so a renamed operator shows under the current name, and
// a session whose operator row is gone is not found.
std::optional<ConsoleSession> PgSession::ConsoleSessionByHash(const std::string& tokenHash, std::int64_t now) {
  PgRows r = m_db.Run(
      "SELECT s.token_hash, s.operator_id, o.name, s.csrf_token, s.expires_at FROM console_sessions s "
      "JOIN operators o ON o.id = s.operator_id WHERE s.token_hash = $1 AND s.expires_at > $2",
      {tokenHash, now});
  if (r.size() == 0) return std::nullopt;
  return ConsoleSession{r.Text(0, 0), r.Int(0, 1), r.Text(0, 2), r.Text(0, 3), r.Int(0, 4)};
}

void PgSession::DeleteConsoleSession(const std::string& tokenHash) {
  m_db.Run("DELETE FROM console_sessions WHERE token_hash = $1", {tokenHash});
}

void PgSession::DeleteExpiredConsoleSessions(std::int64_t now) {
  m_db.Run("DELETE FROM console_sessions WHERE expires_at <= $1", {now});
}

// The operator is recorded by name, so the entry reads on its own without the operators table.
void PgSession::InsertAudit(const AuditEntry& e) {
  m_db.Run("INSERT INTO audit_log (at, operator, action, target, detail) VALUES ($1, $2, $3, $4, $5)",
           {e.at, e.operatorName, e.action, e.target, e.detail});
}

// Newest is judged by id, the order of insertion, not by the time in the entry.
std::vector<AuditEntry> PgSession::AuditLog(int limit) {
  PgRows r = m_db.Run("SELECT id, at, operator, action, target, detail FROM audit_log ORDER BY id DESC LIMIT $1",
                      {limit});
  std::vector<AuditEntry> out;
  for (int i = 0; i < r.size(); ++i)
    out.push_back({r.Int(i, 0), r.Int(i, 1), r.Text(i, 2), r.Text(i, 3), r.Text(i, 4), r.Text(i, 5)});
  return out;
}

// The id decides between applications made in the same millisecond. The rows are not locked, so an
// application may have been settled since; read it again with WithdrawalById before acting on it.
std::vector<Withdrawal> PgSession::WithdrawalsUnderReview() {
  PgRows r = m_db.Run(std::string("SELECT ") + columns::kWithdrawal +
                          " FROM withdrawals WHERE status = $1 ORDER BY created_at, id",
                      {static_cast<int>(WithdrawalStatus::kUnderReview)});
  std::vector<Withdrawal> out;
  for (int i = 0; i < r.size(); ++i) out.push_back(ReadWithdrawal(r, i));
  return out;
}

// Tries exact identifiers first and nicknames only if that finds no one: "42" returns the player
// with id 42 and not a player called "agent42". The id is cast to text so that one text parameter
// serves all three comparisons, and a query that is not a number is no error.
std::vector<Account> PgSession::FindAccounts(const std::string& query, int limit) {
  // strpos() matches the nickname as plain text, so '%' and '_' in a query mean themselves.
  for (const char* where : {"uuid = $1 OR object_id = $1 OR CAST(id AS TEXT) = $1", "strpos(nickname, $1) > 0"}) {
    PgRows r = m_db.Run(std::string("SELECT ") + columns::kAccount + " FROM accounts WHERE " + where +
                            " ORDER BY id LIMIT $2",
                        {query, limit});
    std::vector<Account> out;
    for (int i = 0; i < r.size(); ++i) out.push_back(ReadAccount(r, i));
    if (!out.empty()) return out;
  }
  return {};
}

// Here account 0 has no special meaning, unlike in Ledger; it simply matches rows with that
// account id.
std::vector<LedgerEntry> PgSession::RecentLedger(std::int64_t accountId, int limit) {
  PgRows r = m_db.Run(
      "SELECT id, account_id, coins, balance, source, request, ref, created_at FROM ledger "
      "WHERE account_id = $1 ORDER BY id DESC LIMIT $2",
      {accountId, limit});
  std::vector<LedgerEntry> out;
  for (int i = 0; i < r.size(); ++i)
    out.push_back(LedgerEntry{r.Int(i, 0), r.Int(i, 1), r.Int(i, 2), r.Int(i, 3), r.Text(i, 4), r.Text(i, 5),
                              r.Text(i, 6), r.Int(i, 7)});
  return out;
}

// Day numbers count local days since the epoch. At an offset of 28800000 (UTC+8), day 1 runs from
// 57600000 up to but not including 144000000, and a row created at 57600000 gives (57600000 +
// 28800000) / 86400000 = 1. The bounds are shifted instead of the column, so they compare with
// created_at as stored.
std::vector<DayFigures> PgSession::DailyPlayers(std::int64_t firstDay, std::int64_t lastDay, std::int64_t offsetMs) {
  // Joins the two queries by day and keeps the days in order, which is why neither statement
  // sorts. A day found by only one query keeps the other figure's initial value.
  std::map<std::int64_t, DayFigures> days;
  PgRows created = m_db.Run(
      "SELECT (created_at + $1) / 86400000 AS d, COUNT(*) FROM accounts "
      "WHERE created_at >= $2 AND created_at < $3 GROUP BY d",
      {offsetMs, firstDay * kDayMs - offsetMs, (lastDay + 1) * kDayMs - offsetMs});
  for (int i = 0; i < created.size(); ++i) {
    auto& d = days[created.Int(i, 0)];
    d.day = created.Int(i, 0);
    d.newPlayers = static_cast<int>(created.Int(i, 1));
  }
  // player_days already holds local day numbers, so no offset is applied and the last day is
  // included directly.
  PgRows active =
      m_db.Run("SELECT day, COUNT(*) FROM player_days WHERE day >= $1 AND day <= $2 GROUP BY day", {firstDay, lastDay});
  for (int i = 0; i < active.size(); ++i) {
    auto& d = days[active.Int(i, 0)];
    d.day = active.Int(i, 0);
    d.activePlayers = static_cast<int>(active.Int(i, 1));
  }
  std::vector<DayFigures> out;
  for (auto& [day, figures] : days) out.push_back(figures);
  return out;
}

// Uses the same day bounds as DailyPlayers. Coins are signed, so a source that takes coins gives a
// negative sum, and additions and removals under one source offset each other: grants of 100 and
// -30 give a count of 2 and a sum of 70.
std::vector<LedgerDay> PgSession::DailyLedger(std::int64_t firstDay, std::int64_t lastDay, std::int64_t offsetMs) {
  PgRows r = m_db.Run(
      "SELECT (created_at + $1) / 86400000 AS d, source, COUNT(*), SUM(coins) FROM ledger "
      "WHERE created_at >= $2 AND created_at < $3 GROUP BY d, source ORDER BY d, source",
      {offsetMs, firstDay * kDayMs - offsetMs, (lastDay + 1) * kDayMs - offsetMs});
  std::vector<LedgerDay> out;
  for (int i = 0; i < r.size(); ++i)
    out.push_back(LedgerDay{r.Int(i, 0), r.Text(i, 1), static_cast<int>(r.Int(i, 2)), r.Int(i, 3)});
  return out;
}

std::vector<CashDay> PgSession::DailyCash(std::int64_t firstDay, std::int64_t lastDay, std::int64_t offsetMs) {
  // Keyed by day and amount text, so applications and payments of the same amount on the same day
  // share a row, and the result comes out sorted by both.
  std::map<std::pair<std::int64_t, std::string>, CashDay> rows;
  const std::int64_t from = firstDay * kDayMs - offsetMs, to = (lastDay + 1) * kDayMs - offsetMs;
  PgRows applied = m_db.Run(
      "SELECT (created_at + $1) / 86400000 AS d, amount, COUNT(*) FROM withdrawals "
      "WHERE created_at >= $2 AND created_at < $3 GROUP BY d, amount",
      {offsetMs, from, to});
  for (int i = 0; i < applied.size(); ++i) {
    auto& c = rows[{applied.Int(i, 0), applied.Text(i, 1)}];
    c.day = applied.Int(i, 0);
    c.amount = applied.Text(i, 1);
    c.applied = static_cast<int>(applied.Int(i, 2));
  }
  // Grouped by the day of settlement, apart from the day of application: one made on day 3 and
  // paid on day 5 adds to applied on day 3 and to paid on day 5. The status test is needed because
  // rejected applications can have a settled_at as well.
  PgRows paid = m_db.Run(
      "SELECT (settled_at + $1) / 86400000 AS d, amount, COUNT(*) FROM withdrawals "
      "WHERE status = $4 AND settled_at >= $2 AND settled_at < $3 GROUP BY d, amount",
      {offsetMs, from, to, static_cast<int>(WithdrawalStatus::kPaid)});
  for (int i = 0; i < paid.size(); ++i) {
    auto& c = rows[{paid.Int(i, 0), paid.Text(i, 1)}];
    c.day = paid.Int(i, 0);
    c.amount = paid.Text(i, 1);
    c.paid = static_cast<int>(paid.Int(i, 2));
  }
  std::vector<CashDay> out;
  for (auto& [key, c] : rows) out.push_back(c);
  return out;
}

}  // namespace server
