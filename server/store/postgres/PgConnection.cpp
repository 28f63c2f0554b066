/*
 * Wraps libpq so that results free themselves and failures become exceptions. Run and Script send
 * SQL and pass the raw result to Check, which returns only on success and otherwise frees the
 * result and throws PgError. Run then gives the good result to a PgRows, which owns it from there
 * on. After a lost connection, Reconnect has to replace the handle before statements can succeed
 * again.
 */
#include "server/store/postgres/PgConnection.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace server {

PgRows::PgRows(pg_result* result) : m_result(result) {}
PgRows::~PgRows() { PQclear(m_result); }
// The source gives up its pointer, so the result is freed once; PQclear ignores null.
PgRows::PgRows(PgRows&& other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }

int PgRows::size() const { return m_result ? PQntuples(m_result) : 0; }

std::int64_t PgRows::Int(int row, int column) const {
  if (PQgetisnull(m_result, row, column)) return 0;
  return std::strtoll(PQgetvalue(m_result, row, column), nullptr, 10);
}

std::string PgRows::Text(int row, int column) const {
  if (PQgetisnull(m_result, row, column)) return {};
  return std::string(PQgetvalue(m_result, row, column),
                     static_cast<std::size_t>(PQgetlength(m_result, row, column)));
}

std::int64_t PgRows::affected() const {
  // PQcmdTuples gives an empty string for a command without a row count, which is reported as 0.
  const char* n = m_result ? PQcmdTuples(m_result) : "";
  return *n ? std::strtoll(n, nullptr, 10) : 0;
}

PgConnection::PgConnection(const std::string& url) : m_url(url) { Reconnect(); }

PgConnection::~PgConnection() { PQfinish(m_conn); }

bool PgConnection::ok() const { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }

void PgConnection::Reconnect() {
  // PQfinish ignores null, so the constructor's first connect can take this same path.
  PQfinish(m_conn);
  m_conn = PQconnectdb(m_url.c_str());
  if (PQstatus(m_conn) != CONNECTION_OK) {
    std::string message = m_conn ? PQerrorMessage(m_conn) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    throw PgError("cannot connect to PostgreSQL: " + message, "08001", true);
  }
  // Notices (e.g. "relation already exists, skipping") are not worth a log line each.
  PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
}

// A host beginning with '/' is a socket directory: "/tmp" is shown as "socket in /tmp".
std::string PgConnection::Describe() const {
  if (!m_conn) return "(not connected)";
  const char* host = PQhost(m_conn);
  std::string where = host && *host ? host : "local socket";
  if (!where.empty() && where.front() == '/') where = "socket in " + where;
  return where + ", database " + PQdb(m_conn);
}

void PgConnection::Check(pg_result* result, const std::string& sql) {
  ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  // With no result at all, the reason is only on the connection.
  std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  std::string code = state ? state : "";
  // The message and code are copied by now; both pointed into the result freed here.
  PQclear(result);
  const bool lost = PQstatus(m_conn) != CONNECTION_OK || code.rfind("08", 0) == 0 || code == "57P01";
  // The first words of the statement say which one failed without dumping all of it.
  throw PgError("postgresql: " + message + " (in: " + sql.substr(0, 60) + ")", code, lost);
}

PgRows PgConnection::Run(const std::string& sql, const std::vector<Value>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  // These pointers borrow from params, which outlives the call.
  for (const auto& p : params) values.push_back(p.text.c_str());
  pg_result* result = PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                   values.data(), nullptr, nullptr, 0);
  Check(result, sql);
  return PgRows(result);
}

// PQexec returns only the last statement's result, and stops at the first statement that fails.
void PgConnection::Script(const std::string& sql) {
  pg_result* result = PQexec(m_conn, sql.c_str());
  Check(result, sql);
  PQclear(result);
}

}  // namespace server
