#pragma once
// One libpq connection with parameterised statements. Every value travels as a bound text
// parameter, never inside the SQL. A failed statement throws PgError with PostgreSQL's
// SQLSTATE, so the store can tell a retryable conflict or a dropped connection from a fault.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server {

class PgError : public std::runtime_error {
 public:
  PgError(const std::string& message, std::string sqlState, bool connectionLost)
      : std::runtime_error(message), m_sqlState(std::move(sqlState)), m_lost(connectionLost) {}
  const std::string& sqlState() const { return m_sqlState; }
  // The connection is gone (server restarted, backend terminated, network cut).
  bool connectionLost() const { return m_lost; }
  // A conflict another attempt of the whole transaction can get past: a serialization
  // failure, a deadlock, or a unique key another transaction took first.
  bool conflict() const { return m_sqlState == "40001" || m_sqlState == "40P01" || m_sqlState == "23505"; }

 private:
  std::string m_sqlState;
  bool m_lost;
};

// The rows of one statement; values are read by row and column, NULL reads as 0 / "".
class PgRows {
 public:
  explicit PgRows(pg_result* result);
  ~PgRows();
  PgRows(PgRows&& other) noexcept;
  PgRows(const PgRows&) = delete;
  PgRows& operator=(const PgRows&) = delete;

  int size() const;
  std::int64_t Int(int row, int column) const;
  std::string Text(int row, int column) const;
  // Rows changed by an INSERT, UPDATE or DELETE.
  std::int64_t affected() const;

 private:
  pg_result* m_result;
};

class PgConnection {
 public:
  // Connects; throws PgError when the database cannot be reached.
  explicit PgConnection(const std::string& url);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // A parameter: text, or an integer written as text.
  struct Value {
    Value(std::string text) : text(std::move(text)) {}
    Value(const char* text) : text(text) {}
    Value(std::int64_t n) : text(std::to_string(n)) {}
    Value(int n) : text(std::to_string(n)) {}
    Value(long long n) : text(std::to_string(n)) {}
    std::string text;
  };
  PgRows Run(const std::string& sql, const std::vector<Value>& params = {});
  // Runs statements without parameters (a migration step); several may be separated by ';'.
  void Script(const std::string& sql);

  bool ok() const;
  // Connects again after the connection was lost; throws PgError when it cannot.
  void Reconnect();
  // "host/database" for the log, without any password or other settings.
  std::string Describe() const;

 private:
  void Check(pg_result* result, const std::string& sql);
  pg_conn* m_conn = nullptr;
  std::string m_url;
};

}  // namespace server
