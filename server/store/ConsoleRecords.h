#pragma once
// What the operator's console keeps and reads beyond the game's own rows: operator
// accounts, console sessions, the audit log of operator actions and the per-day figures.
#include <cstdint>
#include <string>

namespace server {

struct OperatorAccount {
  std::int64_t id = 0;
  std::string name;
  std::string passwordHash;  // a PasswordHash text, never the password
  std::int64_t createdAt = 0;  // ms
};

// A signed-in console session. Only a digest of the cookie's token is stored; the CSRF
// token every form carries belongs to the session.
struct ConsoleSession {
  std::string tokenHash;
  std::int64_t operatorId = 0;
  std::string operatorName;
  std::string csrfToken;
  std::int64_t expiresAt = 0;  // ms
};

// One operator action: who did what to which row, and when.
struct AuditEntry {
  std::int64_t id = 0;
  std::int64_t at = 0;  // ms
  std::string operatorName;
  std::string action;  // "approve", "reject", "grant", "operator-add"
  std::string target;  // "withdrawal 12", "player <uuid>"
  std::string detail;
};

// Players of one day (days since the epoch in the server's zone): new, and active.
struct DayFigures {
  std::int64_t day = 0;
  int newPlayers = 0;
  int activePlayers = 0;
};

// The ledger rows of one day and one source, and the coins they moved.
struct LedgerDay {
  std::int64_t day = 0;
  std::string source;
  int rows = 0;
  std::int64_t coins = 0;
};

// Withdrawals of one day and one amount text: applied for that day, and paid that day.
struct CashDay {
  std::int64_t day = 0;
  std::string amount;
  int applied = 0;
  int paid = 0;
};

}  // namespace server
