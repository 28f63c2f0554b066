#pragma once
// The one numbered list of schema changes every backend applies, oldest first. Each step
// carries its SQL for SQLite and for PostgreSQL (types and key generation differ), so both
// databases always have the same tables, columns and constraints at the same version. The
// versions applied are recorded in the database's "schema_version" table; a step is applied
// once, in its own transaction with the record of it, and a database that records a version
// this build does not know is refused.
#include <string>
#include <vector>

namespace server {

struct Migration {
  int version;
  const char* what;      // one line for the log and the schema_version table
  const char* sqlite;    // statements separated by ';'
  const char* postgres;
};

const std::vector<Migration>& Migrations();
// The version the newest step brings a database to.
int LatestSchemaVersion();
// The message for a database that records `found`, newer than this build knows.
std::string NewerSchemaMessage(int found);

}  // namespace server
