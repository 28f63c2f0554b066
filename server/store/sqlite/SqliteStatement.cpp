/*
 * Wraps one prepared statement from compilation to finalizing: Bind fills the parameters, Step or
 * Run executes it, and Int and Text read the row that Step has just reported with true. Reset has
 * to come before binding again, because SQLite refuses new values on a statement that is partway
 * through its rows.
 */
#include "server/store/sqlite/SqliteStatement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace server {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : m_db(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) !=
      SQLITE_OK)
    throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

SqliteStatement& SqliteStatement::Reset() {
  sqlite3_reset(m_stmt);
  sqlite3_clear_bindings(m_stmt);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
    throw std::runtime_error(std::string("sqlite bind: ") + sqlite3_errmsg(m_db));
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's view may die
  // before Step.
  if (sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    throw std::runtime_error(std::string("sqlite bind: ") + sqlite3_errmsg(m_db));
  return *this;
}

bool SqliteStatement::Step() {
  int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Copied before the reset, since a later SQLite call may overwrite the connection's message
  // buffer.
  std::string message = sqlite3_errmsg(m_db);
  sqlite3_reset(m_stmt);
  throw std::runtime_error("sqlite step: " + message);
}

void SqliteStatement::Run() {
  while (Step()) {
  }
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string SqliteStatement::Text(int column) const {
  // The text call comes first because it may convert the value, and the byte count must describe
  // the converted form. SQL NULL comes back as an empty string.
  const unsigned char* text = sqlite3_column_text(m_stmt, column);
  int size = sqlite3_column_bytes(m_stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
              : std::string();
}

}  // namespace server
