/*
 * Carries out the store calls as SQL on one SQLite connection. A typical call gets its statement
 * from Prepare, binds the parameters, steps through the rows and copies them into plain structs,
 * so results stay valid after the statement is reused. The session's calls share the connection
 * and the statement cache. No call here begins or commits a transaction; that is left to the code
 * that owns the session. Single-row reads reset their statement after copying, while list reads
 * step until no row is left.
 */
#include "server/store/sqlite/SqliteSession.h"

#include <sqlite3.h>

#include <map>

#include "server/store/StoreColumns.h"

namespace server {
namespace {

// Reads by position, so the order here must match columns::kAccount, which the account queries
// select. Adding or moving a column means changing that list, this function and InsertAccount
// together.
Account ReadAccount(const SqliteStatement& st) {
  Account a;
  a.id = st.Int(0);
  a.uuid = st.Text(1);
  a.objectId = st.Text(2);
  a.nickname = st.Text(3);
  a.avatar = st.Text(4);
  a.imei = st.Text(5);
  a.oaid = st.Text(6);
  a.androidId = st.Text(7);
  a.money = st.Int(8);
  a.disabled = st.Int(9) != 0;
  a.createdAt = st.Int(10);
  a.day = st.Int(11);
  a.videosToday = static_cast<int>(st.Int(12));
  a.drawsToday = static_cast<int>(st.Int(13));
  a.potCollectedToday = st.Int(14);
  a.potPending = st.Int(15);
  a.potUsable = st.Int(16);
  a.potTakenToday = st.Int(17) != 0;
  return a;
}

// Positions follow columns::kWithdrawal in the same way. The status is stored as the number of its
// enum value, so renumbering WithdrawalStatus would change the meaning of rows already saved.
Withdrawal ReadWithdrawal(const SqliteStatement& st) {
  Withdrawal w;
  w.id = st.Int(0);
  w.accountId = st.Int(1);
  w.optionId = static_cast<int>(st.Int(2));
  w.amount = st.Text(3);
  w.coins = st.Int(4);
  w.status = static_cast<WithdrawalStatus>(st.Int(5));
  w.createdAt = st.Int(6);
  w.dueAt = st.Int(7);
  w.settledAt = st.Int(8);
  return w;
}

// 86,400,000 ms. The daily reports write the same number as a literal in their SQL, and the two
// must agree or rows would be grouped under days outside the requested window.
constexpr std::int64_t kDayMs = 24 * 3600 * 1000LL;

}  // namespace

// Compiles a query on first use and hands back the same statement afterwards, reset to its start.
// The lookup uses sql.data() and ignores the length, so callers pass whole literals or static
// strings, not slices or temporary text. Asking for the same query again while its rows are still
// being read would restart that read.
SqliteStatement& SqliteSession::Prepare(std::string_view sql) {
  auto& slot = m_cache[sql.data()];
  if (!slot) slot = std::make_unique<SqliteStatement>(m_db, sql);
  return slot->Reset();
}

std::optional<Account> SqliteSession::OneAccount(SqliteStatement& st) {
  if (!st.Step()) return std::nullopt;
  Account a = ReadAccount(st);
  // The row must be copied before this point, as a reset statement has no current row. Without the
  // reset the SELECT would stay active and keep its read on the database open.
  st.Reset();
  return a;
}

std::optional<Account> SqliteSession::AccountById(std::int64_t id) {
  static const std::string sql = std::string("SELECT ") + columns::kAccount + " FROM accounts WHERE id = ?";
  return OneAccount(Prepare(sql).Bind(1, id));
}

std::optional<Account> SqliteSession::AccountByUuid(const std::string& uuid) {
  static const std::string sql = std::string("SELECT ") + columns::kAccount + " FROM accounts WHERE uuid = ?";
  return OneAccount(Prepare(sql).Bind(1, uuid));
}

std::optional<Account> SqliteSession::AccountByObjectId(const std::string& objectId) {
  static const std::string sql =
      std::string("SELECT ") + columns::kAccount + " FROM accounts WHERE object_id = ?";
  return OneAccount(Prepare(sql).Bind(1, objectId));
}

// The id is passed as NULL so that SQLite assigns it, and a.id is ignored. Because the id is
// column 0, parameter n here is the column ReadAccount reads at position n: money is bound at 8
// and read at 8.
std::int64_t SqliteSession::InsertAccount(const Account& a) {
  static const std::string sql = std::string("INSERT INTO accounts (") + columns::kAccount +
                                 ") VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  auto& st = Prepare(sql);
  st.Bind(1, a.uuid).Bind(2, a.objectId).Bind(3, a.nickname).Bind(4, a.avatar);
  st.Bind(5, a.imei).Bind(6, a.oaid).Bind(7, a.androidId).Bind(8, a.money);
  st.Bind(9, std::int64_t{a.disabled}).Bind(10, a.createdAt).Bind(11, a.day);
  st.Bind(12, std::int64_t{a.videosToday}).Bind(13, std::int64_t{a.drawsToday});
  st.Bind(14, a.potCollectedToday).Bind(15, a.potPending).Bind(16, a.potUsable);
  st.Bind(17, std::int64_t{a.potTakenToday});
  st.Run();
  // SQLite keeps the last row id per connection, so it must be read before another insert runs on
  // m_db.
  return sqlite3_last_insert_rowid(m_db);
}

// Writes whole values rather than differences, so the account should have been read in the same
// transaction; an older copy would overwrite newer balances and counters. The uuid, object id and
// creation time are not written. An unknown id changes no row and raises no error here.
void SqliteSession::UpdateAccount(const Account& a) {
  auto& st = Prepare(
      "UPDATE accounts SET nickname = ?, avatar = ?, imei = ?, oaid = ?, android_id = ?, "
      "money = ?, disabled = ?, day = ?, videos_today = ?, draws_today = ?, "
      "pot_collected_today = ?, pot_pending = ?, pot_usable = ?, pot_taken_today = ? "
      "WHERE id = ?");
  st.Bind(1, a.nickname).Bind(2, a.avatar).Bind(3, a.imei).Bind(4, a.oaid).Bind(5, a.androidId);
  st.Bind(6, a.money).Bind(7, std::int64_t{a.disabled}).Bind(8, a.day);
  st.Bind(9, std::int64_t{a.videosToday}).Bind(10, std::int64_t{a.drawsToday});
  st.Bind(11, a.potCollectedToday).Bind(12, a.potPending).Bind(13, a.potUsable);
  st.Bind(14, std::int64_t{a.potTakenToday}).Bind(15, a.id);
  st.Run();
}

std::vector<Account> SqliteSession::Accounts() {
  static const std::string sql = std::string("SELECT ") + columns::kAccount + " FROM accounts ORDER BY id";
  auto& st = Prepare(sql);
  std::vector<Account> out;
  while (st.Step()) out.push_back(ReadAccount(st));
  return out;
}

void SqliteSession::InsertSession(const std::string& tokenHash, std::int64_t accountId,
                                  std::int64_t expiresAt) {
  Prepare("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?, ?, ?)")
      .Bind(1, tokenHash)
      .Bind(2, accountId)
      .Bind(3, expiresAt)
      .Run();
}

// The expiry moment itself is already too late: a session expiring at 1000 is found at 999 but not
// at 1000. DeleteExpired uses the exact opposite test, so it never removes a session this call
// would still accept.
std::optional<std::int64_t> SqliteSession::SessionAccount(const std::string& tokenHash,
                                                          std::int64_t now) {
  auto& st = Prepare("SELECT account_id FROM sessions WHERE token_hash = ? AND expires_at > ?");
  st.Bind(1, tokenHash).Bind(2, now);
  if (!st.Step()) return std::nullopt;
  std::int64_t id = st.Int(0);
  st.Reset();
  return id;
}

void SqliteSession::DeleteExpired(std::int64_t now) {
  Prepare("DELETE FROM sessions WHERE expires_at <= ?").Bind(1, now).Run();
  // Claimed and lapsed keys stay a day, so a late replay is told what happened to it.
  Prepare("DELETE FROM video_tickets WHERE expires_at <= ?").Bind(1, now - 24 * 3600 * 1000LL).Run();
  // Counted from creation, as cash requests have no expiry column here. A resend arriving more
  // than a day later may therefore find no earlier answer.
  Prepare("DELETE FROM cash_requests WHERE created_at <= ?").Bind(1, now - 24 * 3600 * 1000LL).Run();
}

// A used_at of 0 marks a ticket as open; TrimOpenTickets and MarkTicketUsed both rely on that.
void SqliteSession::InsertTicket(const VideoTicket& t) {
  auto& st = Prepare(
      "INSERT INTO video_tickets (key_hash, account_id, kind, ad_unit, prize, issued_at, "
      "expires_at, used_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  st.Bind(1, t.keyHash).Bind(2, t.accountId).Bind(3, std::int64_t{static_cast<int>(t.kind)});
  st.Bind(4, t.adUnit).Bind(5, t.prize).Bind(6, t.issuedAt).Bind(7, t.expiresAt).Bind(8, t.usedAt);
  st.Run();
}

// Keeps the newest open tickets of one account and deletes the rest. With five open and keep at 3,
// OFFSET skips the three latest and the subquery returns the other two. SQLite accepts OFFSET only
// after a LIMIT, and -1 stands for no limit. The key hash breaks ties between equal issue times,
// so the choice is repeatable. Used and expired tickets are neither counted nor deleted.
void SqliteSession::TrimOpenTickets(std::int64_t accountId, std::int64_t now, int keep) {
  Prepare(
      "DELETE FROM video_tickets WHERE key_hash IN (SELECT key_hash FROM video_tickets "
      "WHERE account_id = ? AND used_at = 0 AND expires_at > ? ORDER BY issued_at DESC, key_hash "
      "LIMIT -1 OFFSET ?)")
      .Bind(1, accountId)
      .Bind(2, now)
      .Bind(3, std::int64_t{keep})
      .Run();
}

// Returns used and expired tickets too, so a caller can tell those cases from an unknown key. It
// must check usedAt and expiresAt itself.
std::optional<VideoTicket> SqliteSession::TicketByHash(const std::string& keyHash) {
  auto& st = Prepare(
      "SELECT key_hash, account_id, kind, ad_unit, prize, issued_at, expires_at, used_at "
      "FROM video_tickets WHERE key_hash = ?");
  st.Bind(1, keyHash);
  if (!st.Step()) return std::nullopt;
  VideoTicket t;
  t.keyHash = st.Text(0);
  t.accountId = st.Int(1);
  t.kind = static_cast<TicketKind>(st.Int(2));
  t.adUnit = st.Text(3);
  t.prize = st.Int(4);
  t.issuedAt = st.Int(5);
  t.expiresAt = st.Int(6);
  t.usedAt = st.Int(7);
  st.Reset();
  return t;
}

// Claims a ticket in one statement: the test for used_at = 0 and the write cannot be separated by
// another claim. The first call changes one row and returns true; a second call, or one with an
// unknown key, changes none and returns false. Expiry is not tested here. now must not be 0, or
// the ticket would still count as open.
bool SqliteSession::MarkTicketUsed(const std::string& keyHash, std::int64_t now) {
  Prepare("UPDATE video_tickets SET used_at = ? WHERE key_hash = ? AND used_at = 0")
      .Bind(1, now)
      .Bind(2, keyHash)
      .Run();
  // Reports on the most recent completed change on this connection, so no other write may come
  // between the update and this line.
  return sqlite3_changes(m_db) == 1;
}

// w.id is ignored; the id SQLite assigned is returned instead.
std::int64_t SqliteSession::InsertWithdrawal(const Withdrawal& w) {
  auto& st = Prepare(
      "INSERT INTO withdrawals (account_id, option_id, amount, coins, status, created_at, "
      "due_at, settled_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  st.Bind(1, w.accountId).Bind(2, std::int64_t{w.optionId}).Bind(3, w.amount).Bind(4, w.coins);
  st.Bind(5, std::int64_t{static_cast<int>(w.status)}).Bind(6, w.createdAt).Bind(7, w.dueAt);
  st.Bind(8, w.settledAt);
  st.Run();
  return sqlite3_last_insert_rowid(m_db);
}

std::optional<Withdrawal> SqliteSession::WithdrawalById(std::int64_t id) {
  static const std::string sql =
      std::string("SELECT ") + columns::kWithdrawal + " FROM withdrawals WHERE id = ?";
  auto& st = Prepare(sql).Bind(1, id);
  if (!st.Step()) return std::nullopt;
  Withdrawal w = ReadWithdrawal(st);
  st.Reset();
  return w;
}

// An account id of 0 selects the withdrawals of all accounts. Both forms list the newest first.
std::vector<Withdrawal> SqliteSession::Withdrawals(std::int64_t accountId) {
  static const std::string one = std::string("SELECT ") + columns::kWithdrawal +
                                 " FROM withdrawals WHERE account_id = ? ORDER BY id DESC";
  static const std::string all =
      std::string("SELECT ") + columns::kWithdrawal + " FROM withdrawals ORDER BY id DESC";
  auto& st = accountId ? Prepare(one).Bind(1, accountId) : Prepare(all);
  std::vector<Withdrawal> out;
  while (st.Step()) out.push_back(ReadWithdrawal(st));
  return out;
}

// Rejected withdrawals are left out, so a refused request does not use up the player's count for
// that option. One created exactly at since is included.
int SqliteSession::CountWithdrawals(std::int64_t accountId, int optionId, std::int64_t since) {
  auto& st = Prepare(
      "SELECT COUNT(*) FROM withdrawals WHERE account_id = ? AND option_id = ? AND "
      "created_at >= ? AND status <> ?");
  st.Bind(1, accountId).Bind(2, std::int64_t{optionId}).Bind(3, since);
  st.Bind(4, std::int64_t{static_cast<int>(WithdrawalStatus::kRejected)});
  // COUNT(*) without GROUP BY yields one row even when nothing matches, so the result of Step
  // needs no test.
  st.Step();
  int n = static_cast<int>(st.Int(0));
  st.Reset();
  return n;
}

// The old status is not looked at, so the caller decides which changes are allowed. An unknown id
// changes nothing.
void SqliteSession::SetWithdrawalStatus(std::int64_t id, WithdrawalStatus status,
                                        std::int64_t settledAt) {
  Prepare("UPDATE withdrawals SET status = ?, settled_at = ? WHERE id = ?")
      .Bind(1, std::int64_t{static_cast<int>(status)})
      .Bind(2, settledAt)
      .Bind(3, id)
      .Run();
}

// Marks as paid what is still under review once its due time has come. The settlement time is
// taken from due_at, not from now: a withdrawal due at 1000 and handled at 5000 is recorded as
// settled at 1000. DailyCash therefore counts it on the day it fell due, however late this runs.
// Repeating the call is harmless, as paid rows no longer match.
void SqliteSession::SettleDue(std::int64_t now) {
  Prepare("UPDATE withdrawals SET status = ?, settled_at = due_at WHERE status = ? AND due_at <= ?")
      .Bind(1, std::int64_t{static_cast<int>(WithdrawalStatus::kPaid)})
      .Bind(2, std::int64_t{static_cast<int>(WithdrawalStatus::kUnderReview)})
      .Bind(3, now)
      .Run();
}

// The balance is stored as the caller gives it and is not worked out from earlier rows.
// LedgerMismatches compares the sum of the coins with the account instead.
void SqliteSession::AppendLedger(const LedgerEntry& e) {
  auto& st = Prepare(
      "INSERT INTO ledger (account_id, coins, balance, source, request, ref, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)");
  st.Bind(1, e.accountId).Bind(2, e.coins).Bind(3, e.balance).Bind(4, e.source);
  st.Bind(5, e.request).Bind(6, e.ref).Bind(7, e.createdAt);
  st.Run();
}

// As in Withdrawals, 0 selects all accounts, but here the oldest entry comes first, so the rows
// can be followed in the order they were added.
std::vector<LedgerEntry> SqliteSession::Ledger(std::int64_t accountId) {
  static constexpr const char* one =
      "SELECT id, account_id, coins, balance, source, request, ref, created_at FROM ledger "
      "WHERE account_id = ? ORDER BY id";
  static constexpr const char* all =
      "SELECT id, account_id, coins, balance, source, request, ref, created_at FROM ledger ORDER BY id";
  auto& st = accountId ? Prepare(one).Bind(1, accountId) : Prepare(all);
  std::vector<LedgerEntry> out;
  while (st.Step()) {
    LedgerEntry e;
    e.id = st.Int(0);
    e.accountId = st.Int(1);
    e.coins = st.Int(2);
    e.balance = st.Int(3);
    e.source = st.Text(4);
    e.request = st.Text(5);
    e.ref = st.Text(6);
    e.createdAt = st.Int(7);
    out.push_back(std::move(e));
  }
  return out;
}

// Lists accounts whose money differs from the sum of their ledger coins. The left join keeps
// accounts without any ledger rows, and COALESCE counts their sum as 0: an account holding 50
// coins with no entries is reported as 50 against 0, while an empty one with no entries is not.
std::vector<LedgerMismatch> SqliteSession::LedgerMismatches() {
  auto& st = Prepare(
      "SELECT a.id, a.uuid, a.money, COALESCE(l.total, 0) FROM accounts a "
      "LEFT JOIN (SELECT account_id, SUM(coins) AS total FROM ledger GROUP BY account_id) l "
      "ON l.account_id = a.id WHERE a.money <> COALESCE(l.total, 0) ORDER BY a.id");
  std::vector<LedgerMismatch> out;
  while (st.Step()) out.push_back(LedgerMismatch{st.Int(0), st.Text(1), st.Int(2), st.Int(3)});
  return out;
}

// Groups by ref alone, so the same ref paid once as 'video' and once as 'wheel' is reported as
// well as two rows of one source. Each such ref is listed once, however many times it was paid.
std::vector<std::string> SqliteSession::ClaimsPaidTwice() {
  auto& st = Prepare(
      "SELECT ref FROM ledger WHERE source IN ('video', 'wheel') GROUP BY ref "
      "HAVING COUNT(*) > 1 ORDER BY ref");
  std::vector<std::string> out;
  while (st.Step()) out.push_back(st.Text(0));
  return out;
}

std::int64_t SqliteSession::LedgerRowCount() {
  auto& st = Prepare("SELECT COUNT(*) FROM ledger");
  st.Step();
  std::int64_t n = st.Int(0);
  st.Reset();
  return n;
}

std::optional<CashRequest> SqliteSession::CashRequestByHash(const std::string& keyHash) {
  auto& st = Prepare(
      "SELECT key_hash, account_id, withdrawal_id, answer, created_at FROM cash_requests WHERE key_hash = ?");
  st.Bind(1, keyHash);
  if (!st.Step()) return std::nullopt;
  CashRequest r{st.Text(0), st.Int(1), st.Int(2), st.Text(3), st.Int(4)};
  st.Reset();
  return r;
}

// A second request with the same key hash replaces the stored row, including its creation time, so
// the day counted by DeleteExpired starts again.
void SqliteSession::PutCashRequest(const CashRequest& r) {
  auto& st = Prepare(
      "INSERT INTO cash_requests (key_hash, account_id, withdrawal_id, answer, created_at) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (key_hash) DO UPDATE SET account_id = excluded.account_id, "
      "withdrawal_id = excluded.withdrawal_id, answer = excluded.answer, created_at = excluded.created_at");
  st.Bind(1, r.keyHash).Bind(2, r.accountId).Bind(3, r.withdrawalId).Bind(4, r.answer).Bind(5, r.createdAt);
  st.Run();
}

// An absent key gives nullopt, which keeps it distinct from a key stored with an empty value.
std::optional<std::string> SqliteSession::Setting(const std::string& key) {
  auto& st = Prepare("SELECT value FROM settings WHERE key = ?").Bind(1, key);
  if (!st.Step()) return std::nullopt;
  std::string value = st.Text(0);
  st.Reset();
  return value;
}

// With replace false an existing key keeps both its value and its updated_at, which suits writing
// a default without undoing a later change. With replace true both are overwritten. A new key is
// inserted either way.
void SqliteSession::PutSetting(const std::string& key, const std::string& value, bool replace,
                               std::int64_t now) {
  static constexpr const char* keep =
      "INSERT INTO settings (key, value, updated_at) VALUES (?, ?, ?) ON CONFLICT (key) DO NOTHING";
  static constexpr const char* overwrite =
      "INSERT INTO settings (key, value, updated_at) VALUES (?, ?, ?) ON CONFLICT (key) "
      "DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at";
  Prepare(replace ? overwrite : keep).Bind(1, key).Bind(2, value).Bind(3, now).Run();
}

// May be called many times a day for one player: a pair that is already recorded is ignored
// instead of failing. DailyPlayers counts these rows, so repeated visits on one day do not raise
// its figure.
void SqliteSession::RecordActiveDay(std::int64_t accountId, std::int64_t day) {
  Prepare("INSERT OR IGNORE INTO player_days (account_id, day) VALUES (?, ?)")
      .Bind(1, accountId)
      .Bind(2, day)
      .Run();
}

// ---- The operator's console -------------------------------------------------------------

std::int64_t SqliteSession::InsertOperator(const OperatorAccount& op) {
  Prepare("INSERT INTO operators (name, password_hash, created_at) VALUES (?, ?, ?)")
      .Bind(1, op.name)
      .Bind(2, op.passwordHash)
      .Bind(3, op.createdAt)
      .Run();
  return sqlite3_last_insert_rowid(m_db);
}

std::optional<OperatorAccount> SqliteSession::OperatorByName(const std::string& name) {
  auto& st = Prepare("SELECT id, name, password_hash, created_at FROM operators WHERE name = ?").Bind(1, name);
  if (!st.Step()) return std::nullopt;
  OperatorAccount op{st.Int(0), st.Text(1), st.Text(2), st.Int(3)};
  st.Reset();
  return op;
}

std::vector<OperatorAccount> SqliteSession::Operators() {
  auto& st = Prepare("SELECT id, name, password_hash, created_at FROM operators ORDER BY name");
  std::vector<OperatorAccount> out;
  while (st.Step()) out.push_back({st.Int(0), st.Text(1), st.Text(2), st.Int(3)});
  return out;
}

// The operator's name is not stored with the session; ConsoleSessionByHash fetches it from the
// operators table.
void SqliteSession::InsertConsoleSession(const ConsoleSession& c) {
  Prepare("INSERT INTO console_sessions (token_hash, operator_id, csrf_token, expires_at) VALUES (?, ?, ?, ?)")
      .Bind(1, c.tokenHash)
      .Bind(2, c.operatorId)
      .Bind(3, c.csrfToken)
      .Bind(4, c.expiresAt)
      .Run();
}

// The inner join means that a session whose operator row is gone is not found, even before it
// expires. Because the name is read at each lookup, a changed name shows at once.
std::optional<ConsoleSession> SqliteSession::ConsoleSessionByHash(const std::string& tokenHash,
                                                                  std::int64_t now) {
  auto& st = Prepare(
      "SELECT s.token_hash, s.operator_id, o.name, s.csrf_token, s.expires_at FROM console_sessions s "
      "JOIN operators o ON o.id = s.operator_id WHERE s.token_hash = ? AND s.expires_at > ?");
  st.Bind(1, tokenHash).Bind(2, now);
  if (!st.Step()) return std::nullopt;
  ConsoleSession c{st.Text(0), st.Int(1), st.Text(2), st.Text(3), st.Int(4)};
  st.Reset();
  return c;
}

void SqliteSession::DeleteConsoleSession(const std::string& tokenHash) {
  Prepare("DELETE FROM console_sessions WHERE token_hash = ?").Bind(1, tokenHash).Run();
}

void SqliteSession::DeleteExpiredConsoleSessions(std::int64_t now) {
  Prepare("DELETE FROM console_sessions WHERE expires_at <= ?").Bind(1, now).Run();
}

// Stores the operator by name rather than by id, so an entry stays readable without the operators
// table.
void SqliteSession::InsertAudit(const AuditEntry& e) {
  Prepare("INSERT INTO audit_log (at, operator, action, target, detail) VALUES (?, ?, ?, ?, ?)")
      .Bind(1, e.at)
      .Bind(2, e.operatorName)
      .Bind(3, e.action)
      .Bind(4, e.target)
      .Bind(5, e.detail)
      .Run();
}

// Newest entries come first, so the limit drops the oldest.
std::vector<AuditEntry> SqliteSession::AuditLog(int limit) {
  auto& st = Prepare("SELECT id, at, operator, action, target, detail FROM audit_log ORDER BY id DESC LIMIT ?");
  st.Bind(1, std::int64_t{limit});
  std::vector<AuditEntry> out;
  while (st.Step()) out.push_back({st.Int(0), st.Int(1), st.Text(2), st.Text(3), st.Text(4), st.Text(5)});
  return out;
}

// Oldest request first, with the id settling equal creation times, so the queue keeps a steady
// order between calls.
std::vector<Withdrawal> SqliteSession::WithdrawalsUnderReview() {
  static const std::string sql = std::string("SELECT ") + columns::kWithdrawal +
                                 " FROM withdrawals WHERE status = ? ORDER BY created_at, id";
  auto& st = Prepare(sql).Bind(1, std::int64_t{static_cast<int>(WithdrawalStatus::kUnderReview)});
  std::vector<Withdrawal> out;
  while (st.Step()) out.push_back(ReadWithdrawal(st));
  return out;
}

// Tries exact matches on uuid, object id and account id first, and searches nicknames only when
// those find nothing. The id is compared as text, so "7" finds account 7 but not 17, and a query
// that is not a number simply fails to match. A player nicknamed "7" stays hidden while account 7
// exists. The limit applies to whichever search gave the result.
std::vector<Account> SqliteSession::FindAccounts(const std::string& query, int limit) {
  static const std::string exact = std::string("SELECT ") + columns::kAccount +
                                   " FROM accounts WHERE uuid = ?1 OR object_id = ?1 OR CAST(id AS TEXT) = ?1 "
                                   "ORDER BY id LIMIT ?2";
  // instr() matches the nickname as plain text, so '%' and '_' in a query mean themselves.
  static const std::string named = std::string("SELECT ") + columns::kAccount +
                                   " FROM accounts WHERE instr(nickname, ?1) > 0 ORDER BY id LIMIT ?2";
  std::vector<Account> out;
  for (const std::string* sql : {&exact, &named}) {
    auto& st = Prepare(*sql).Bind(1, query).Bind(2, std::int64_t{limit});
    while (st.Step()) out.push_back(ReadAccount(st));
    if (!out.empty()) break;
  }
  return out;
}

// Unlike Ledger, this gives the newest entries first, and an account id of 0 has no special
// meaning.
std::vector<LedgerEntry> SqliteSession::RecentLedger(std::int64_t accountId, int limit) {
  auto& st = Prepare(
      "SELECT id, account_id, coins, balance, source, request, ref, created_at FROM ledger "
      "WHERE account_id = ? ORDER BY id DESC LIMIT ?");
  st.Bind(1, accountId).Bind(2, std::int64_t{limit});
  std::vector<LedgerEntry> out;
  while (st.Step())
    out.push_back(LedgerEntry{st.Int(0), st.Int(1), st.Int(2), st.Int(3), st.Text(4), st.Text(5), st.Text(6),
                              st.Int(7)});
  return out;
}

// Merges two counts into one row per day. A day found by either query gets a row, with the other
// figure left at its initial value; a day found by neither is absent, so the caller must fill
// gaps. The map also puts the days in ascending order, which is why the queries need no ORDER BY.
std::vector<DayFigures> SqliteSession::DailyPlayers(std::int64_t firstDay, std::int64_t lastDay,
                                                    std::int64_t offsetMs) {
  std::map<std::int64_t, DayFigures> days;
  auto at = [&](std::int64_t day) -> DayFigures& {
    auto& d = days[day];
    d.day = day;
    return d;
  };
  // Turns local day numbers into a half-open range of timestamps. With an offset of 28,800,000 ms
  // (8 hours) and day 1 as both ends, the range runs from 57,600,000 up to but not including
  // 144,000,000. Its first moment plus the offset is 86,400,000, which the query divides to day 1
  // again.
  const std::int64_t from = firstDay * kDayMs - offsetMs;
  const std::int64_t to = (lastDay + 1) * kDayMs - offsetMs;
  auto& created = Prepare(
      "SELECT (created_at + ?1) / 86400000 AS d, COUNT(*) FROM accounts "
      "WHERE created_at >= ?2 AND created_at < ?3 GROUP BY d");
  created.Bind(1, offsetMs).Bind(2, from).Bind(3, to);
  while (created.Step()) at(created.Int(0)).newPlayers = static_cast<int>(created.Int(1));
  // These rows already hold day numbers, so no offset is applied and the last day is included
  // directly.
  auto& active = Prepare("SELECT day, COUNT(*) FROM player_days WHERE day >= ? AND day <= ? GROUP BY day");
  active.Bind(1, firstDay).Bind(2, lastDay);
  while (active.Step()) at(active.Int(0)).activePlayers = static_cast<int>(active.Int(1));
  std::vector<DayFigures> out;
  for (auto& [day, figures] : days) out.push_back(figures);
  return out;
}

// Gives one row per day and source that has entries, using the same range as DailyPlayers. SUM
// adds signed amounts, so credits and debits under one source offset each other.
std::vector<LedgerDay> SqliteSession::DailyLedger(std::int64_t firstDay, std::int64_t lastDay,
                                                  std::int64_t offsetMs) {
  auto& st = Prepare(
      "SELECT (created_at + ?1) / 86400000 AS d, source, COUNT(*), SUM(coins) FROM ledger "
      "WHERE created_at >= ?2 AND created_at < ?3 GROUP BY d, source ORDER BY d, source");
  st.Bind(1, offsetMs).Bind(2, firstDay * kDayMs - offsetMs).Bind(3, (lastDay + 1) * kDayMs - offsetMs);
  std::vector<LedgerDay> out;
  while (st.Step()) out.push_back(LedgerDay{st.Int(0), st.Text(1), static_cast<int>(st.Int(2)), st.Int(3)});
  return out;
}

// Counts requests by the day they were made and payments by the day they were settled, so one
// withdrawal can appear on two days: made on day 10 and settled on day 12, it adds one to applied
// on day 10 and one to paid on day 12. Both queries fill the same map, keyed by day and amount.
// The amount is text, so within a day "10" sorts before "5".
std::vector<CashDay> SqliteSession::DailyCash(std::int64_t firstDay, std::int64_t lastDay,
                                              std::int64_t offsetMs) {
  std::map<std::pair<std::int64_t, std::string>, CashDay> rows;
  const std::int64_t from = firstDay * kDayMs - offsetMs;
  const std::int64_t to = (lastDay + 1) * kDayMs - offsetMs;
  // No status filter here: rejected and waiting requests count as applied too.
  auto& applied = Prepare(
      "SELECT (created_at + ?1) / 86400000 AS d, amount, COUNT(*) FROM withdrawals "
      "WHERE created_at >= ?2 AND created_at < ?3 GROUP BY d, amount");
  applied.Bind(1, offsetMs).Bind(2, from).Bind(3, to);
  while (applied.Step()) {
    auto& r = rows[{applied.Int(0), applied.Text(1)}];
    r.day = applied.Int(0);
    r.amount = applied.Text(1);
    r.applied = static_cast<int>(applied.Int(2));
  }
  // The numbered parameters let ?1 to ?3 carry the same values as in the query above, with the
  // status added as ?4 although it comes earlier in the text.
  auto& paid = Prepare(
      "SELECT (settled_at + ?1) / 86400000 AS d, amount, COUNT(*) FROM withdrawals "
      "WHERE status = ?4 AND settled_at >= ?2 AND settled_at < ?3 GROUP BY d, amount");
  paid.Bind(1, offsetMs).Bind(2, from).Bind(3, to);
  paid.Bind(4, std::int64_t{static_cast<int>(WithdrawalStatus::kPaid)});
  while (paid.Step()) {
    auto& r = rows[{paid.Int(0), paid.Text(1)}];
    r.day = paid.Int(0);
    r.amount = paid.Text(1);
    r.paid = static_cast<int>(paid.Int(2));
  }
  std::vector<CashDay> out;
  for (auto& [key, row] : rows) out.push_back(row);
  return out;
}

}  // namespace server
