/*
 * Stores typed preferences and ordered lists in an SQLite database. Setters and deletes only stage
 * changes in m_pending and m_clearAll; reads consult those before the file, and Commit writes them
 * in one transaction. List items are not staged: AddToList writes them at once, together with
 * whatever is pending. Opening checks the file, sets a damaged one aside and starts afresh, falls
 * back to reading if writing is impossible, and ends with an in-memory database when no file can
 * be used. m_failing records that saving does not work at present and shapes what setters return
 * and when failures are reported.
 */
#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// These numbers are written to the type column, so changing the enum's values would change the
// meaning of rows already saved.
constexpr int kTypeInt = static_cast<int>(Prefs::Type::Int);
constexpr int kTypeFloat = static_cast<int>(Prefs::Type::Float);
constexpr int kTypeString = static_cast<int>(Prefs::Type::String);

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Creates every missing folder on the way to `file`, owner-only.
bool MakeParentFolders(const std::string& file) {
  size_t pos = 0;
  // Searching from pos + 1 skips a leading slash. "/a/b/c.db" yields "/a" and then "/a/b"; the
  // last part is the file itself and is not created as a folder.
  while ((pos = file.find('/', pos + 1)) != std::string::npos) {
    std::string dir = file.substr(0, pos);
    if (dir.empty() || FileExists(dir)) continue;
    // EEXIST is fine: something else may have made the folder since the check. On a real failure
    // errno is left for OpenFile's message.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Without colons or spaces, so it can be part of a file name, and names sort by time. The 16
// characters and the terminator fit the buffer.
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// RAII wrapper of one prepared statement with bound parameters.
class Statement {
 public:
  // A null database or SQL that does not compile leaves m_stmt null. Callers test ok() before
  // binding and can then read the cause from sqlite3_errmsg.
  Statement(sqlite3* db, const char* sql) {
    if (db && sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) m_stmt = nullptr;
  }
  // Finalizing null does nothing. A statement must be gone before Close, since sqlite3_close
  // refuses a connection that still has one.
  ~Statement() { sqlite3_finalize(m_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return m_stmt != nullptr; }
  sqlite3_stmt* get() const { return m_stmt; }
  void Text(int i, std::string_view v) {
    // The length is passed because a view need not end in a zero byte, and SQLITE_TRANSIENT makes
    // SQLite take its own copy, so the view may die before Step.
    sqlite3_bind_text(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void Int(int i, int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
  void Double(int i, double v) { sqlite3_bind_double(m_stmt, i, v); }
  int Step() { return sqlite3_step(m_stmt); }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

std::string ColumnText(sqlite3_stmt* s, int col) {
  // The text is fetched before its length, because fetching may convert the value and change its
  // size. SQL NULL comes back as an empty string.
  const unsigned char* p = sqlite3_column_text(s, col);
  int n = sqlite3_column_bytes(s, col);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

std::unique_ptr<Prefs>& DefaultSlot() {
  static std::unique_ptr<Prefs> slot;
  return slot;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A file name as an SQLite URI path ("file:" form): '%', '?' and '#' are escaped.
std::string UriPath(const std::string& path) {
  std::string out = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      // "a#1?.db" becomes "file:a%231%3F.db". The percent sign is escaped too, or SQLite would
      // decode a "%23" that is really part of the name.
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// Runs one or more statements and stops at the first that fails, so a failure after BEGIN can
// leave a transaction open for the caller to roll back. The reason is written only on failure.
bool Exec(sqlite3* db, const char* sql, std::string& reason) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  reason = sqlite3_errmsg(db);
  return false;
}

constexpr double kRetrySeconds = 1.0;
// The value column has no declared type, so SQLite keeps integers, reals and text as they are
// bound; the type column tells Stored which to read.
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)";

}  // namespace

Prefs::Prefs(std::string path, int busyTimeoutMs) : m_path(std::move(path)), m_busyTimeoutMs(busyTimeoutMs) {
  if (!OpenFile()) {
    Log::Error("Prefs: could not open a store at " + m_path + "; keeping preferences in memory");
    Close();
    // The fallback takes sets and commits like a file store, hence writable and not failing. m_ok
    // stays false, which is how OpenDefault's caller learns that nothing will outlast this run.
    OpenDatabase(":memory:");
    std::string reason;
    Prepare(reason);
    m_writable = true;
    m_failing = false;
    m_ok = false;
  }
}

Prefs::Prefs() {
  OpenDatabase(":memory:");
  std::string reason;
  m_ok = Prepare(reason) == Failure::None;
  m_writable = m_ok;
}

Prefs::~Prefs() {
  // Must come before Close, as it needs the open database.
  Commit();
  Close();
}

void Prefs::Close() {
  // SQLite usually hands out a connection even when opening fails, and that one has to be closed
  // as well. Clearing the pointer makes a second Close harmless.
  if (m_db) sqlite3_close(m_db);
  m_db = nullptr;
}

bool Prefs::OpenDatabase(const std::string& target) {
  Close();
  // A target that starts with "file:" is opened read-only as a URI; anything else is a plain name,
  // opened for writing and created if missing. SQLITE_OPEN_NOMUTEX leaves out the connection's
  // lock, so two threads must not use it at once.
  const bool readOnly = target.rfind("file:", 0) == 0;
  const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX
                             : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(target.c_str(), &m_db, flags, nullptr);
  // m_db is not closed here, so that OpenFile can still ask it for the error message.
  if (rc != SQLITE_OK) return false;
  // Another program holding the file (a backup, a second copy of the game) is waited for.
  sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
  return true;
}

// Sets the store up on the open database and checks that it is sound. Tells a file that
// is damaged (not a database, corrupt) from one that is only busy or cannot be used here.
Prefs::Failure Prefs::Prepare(std::string& reason) {
  if (!m_db) return reason = "no database", Failure::Other;
  auto failure = [&](int rc) {
    reason = sqlite3_errmsg(m_db);
    // The low byte holds the primary code, so extended codes fall into the same groups:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (rc & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED: return Failure::Busy;
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT: return Failure::Damaged;
      default: return Failure::Other;
    }
  };
  const bool readOnly = sqlite3_db_readonly(m_db, "main") == 1;
  if (!readOnly) {
    // WAL: a commit appends to the log and syncs it rarely; NORMAL keeps every commit
    // through a crash of this program.
    Statement wal(m_db, "PRAGMA journal_mode=WAL");
    if (!wal.ok()) return failure(sqlite3_errcode(m_db));
    const int rc = wal.Step();
    if (rc != SQLITE_ROW) return failure(rc);
    if (ColumnText(wal.get(), 0) != "wal" && ColumnText(wal.get(), 0) != "memory") {
      Log::Warning("Prefs: " + m_path + " stays in journal mode " + ColumnText(wal.get(), 0));
    }
  }
  // A read-only database cannot gain tables, so it must already have them. For lists, the primary
  // key holds an item once per list, and the index serves both the highest seq and reading in seq
  // order.
  const char* setup = readOnly ? "PRAGMA query_only=1;"
                               : "PRAGMA synchronous=NORMAL;"
                                 "CREATE TABLE IF NOT EXISTS prefs ("
                                 "  key TEXT PRIMARY KEY NOT NULL,"
                                 "  type INTEGER NOT NULL,"
                                 "  value);"
                                 "CREATE TABLE IF NOT EXISTS prefs_lists ("
                                 "  list TEXT NOT NULL,"
                                 "  item TEXT NOT NULL,"
                                 "  seq INTEGER NOT NULL,"
                                 "  PRIMARY KEY (list, item));"
                                 "CREATE INDEX IF NOT EXISTS prefs_lists_order ON prefs_lists (list, seq);";
  if (sqlite3_exec(m_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return failure(sqlite3_errcode(m_db));
  Statement check(m_db, "PRAGMA quick_check");
  if (!check.ok()) return failure(sqlite3_errcode(m_db));
  if (int rc = check.Step(); rc != SQLITE_ROW) return failure(rc);
  // A sound database gives the single row "ok"; otherwise the first problem found becomes the
  // reason, and the file counts as damaged.
  if (ColumnText(check.get(), 0) != "ok") {
    reason = "integrity check: " + ColumnText(check.get(), 0);
    return Failure::Damaged;
  }
  // CREATE TABLE IF NOT EXISTS accepts an existing prefs table of another shape. Naming the three
  // columns makes that fail here, as Other and not Damaged, so such a file is not moved aside. An
  // empty table gives SQLITE_DONE and passes.
  Statement probe(m_db, "SELECT key, type, value FROM prefs LIMIT 1");
  if (!probe.ok()) return failure(sqlite3_errcode(m_db));
  int rc = probe.Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failure(rc);
  return Failure::None;
}

// One real write, committed: a read-only file or folder, or a disk with no room left for
// the log, shows here rather than at the first level won.
bool Prefs::ProbeWrite(std::string& reason) {
  if (sqlite3_db_readonly(m_db, "main") == 1) return reason = "the file is open read-only", false;
  std::string ignored;
  // IMMEDIATE takes the write lock now, so another writer shows up here, once the busy time-out
  // has passed.
  if (!Exec(m_db, "BEGIN IMMEDIATE", reason)) return false;
  if (!Exec(m_db,
            "CREATE TABLE IF NOT EXISTS prefs_meta (key TEXT PRIMARY KEY NOT NULL, value);"
            "INSERT OR REPLACE INTO prefs_meta (key, value) VALUES ('opened', strftime('%s', 'now'));"
            "COMMIT",
            reason)) {
    // Autocommit is off while a transaction is open. Some errors make SQLite roll back by itself,
    // and then there is nothing left to undo.
    if (!sqlite3_get_autocommit(m_db)) Exec(m_db, "ROLLBACK", ignored);
    return false;
  }
  return true;
}

bool Prefs::OpenFile() {
  if (!MakeParentFolders(m_path)) {
    Log::Error("Prefs: cannot create the folder for " + m_path + ": " + std::strerror(errno));
    return false;
  }
  // The first round may find a damaged file and move it aside; the second then works on a fresh
  // one. Damage found again ends the attempt, so at most one file is moved per opening.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!FileExists(m_path)) {
      // Created here so that it is owner-only from the start: it holds the login id.
      int fd = ::open(m_path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST) {
        Log::Error("Prefs: cannot create " + m_path + ": " + std::strerror(errno));
        return false;
      }
      // SQLite takes a file of zero length as a new, empty database. If another program created it
      // first, EEXIST lets the loop go on and open that one.
      if (fd >= 0) ::close(fd);
    }
    std::string reason;
    // Starting from Other sends a failed open to the read-only attempt below and never to
    // MoveAside.
    Failure failure = Failure::Other;
    if (!OpenDatabase(m_path)) {
      reason = m_db ? sqlite3_errmsg(m_db) : "cannot open";
    } else {
      failure = Prepare(reason);
    }
    if (failure == Failure::None) {
      m_ok = true;
      std::string why;
      m_writable = ProbeWrite(why);
      if (!m_writable) {
        // A store in use elsewhere is given up, and the constructor turns to memory. One that
        // merely cannot be written stays open, so its values can still be read, with m_failing set
        // from the start.
        if ((sqlite3_errcode(m_db) & 0xff) == SQLITE_BUSY) {
          m_busy = true;
          m_ok = false;
          Log::Error("Prefs: the store " + m_path + " is held by another program (" + why + "); leaving it as it is");
          return false;
        }
        m_lastWriteError = why;
        m_failing = true;
        Log::Error("Prefs: the store " + m_path + " cannot be written (" + why + "); progress will not be saved");
      }
      return true;
    }
    if (failure == Failure::Busy) {
      m_busy = true;
      Log::Error("Prefs: the store " + m_path + " is held by another program (" + reason + "); leaving it as it is");
      return false;
    }
    if (failure == Failure::Other) {
      // Not damaged, only not usable for writing here (a read-only folder cannot hold the
      // log beside the file): read what it holds, save nothing.
      std::string readReason;
      // immutable=1 tells SQLite that the file will not change, so it takes no locks and needs no
      // log beside it. Prepare then follows its read-only path.
      if (OpenDatabase(UriPath(m_path) + "?mode=ro&immutable=1") && Prepare(readReason) == Failure::None) {
        m_ok = true;
        m_writable = false;
        m_failing = true;
        m_lastWriteError = reason;
        Log::Error("Prefs: the store " + m_path + " can only be read (" + reason + "); progress will not be saved");
        return true;
      }
      Log::Error("Prefs: cannot use the store " + m_path + " (" + reason + "); leaving it as it is");
      return false;
    }
    if (attempt == 1 || !MoveAside(reason)) return false;
  }
  return false;
}

bool Prefs::MoveAside(const std::string& reason) {
  // Our own connection must let go of the file and its log before they are renamed.
  Close();
  struct stat st;
  if (::stat(m_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Log::Error("Prefs: " + m_path + " is not a regular file (" + reason + "); leaving it as it is");
    return false;
  }
  std::string target = m_path + ".broken-" + UtcStamp();
  // The stamp counts whole seconds, so a second file set aside within the same second gets "-2",
  // the next "-3", and an earlier one is not overwritten.
  for (int n = 2; FileExists(target); ++n) target = m_path + ".broken-" + UtcStamp() + "-" + std::to_string(n);
  if (std::rename(m_path.c_str(), target.c_str()) != 0) {
    Log::Error("Prefs: the store " + m_path + " is unusable (" + reason +
               ") and could not be moved aside: " + std::strerror(errno));
    return false;
  }
  // A journal left beside it belongs to the damaged file, never to the fresh one.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::string side = m_path + suffix;
    // Keeping the suffix after the new name leaves the log where SQLite looks for it when the
    // moved file is opened.
    if (FileExists(side)) std::rename(side.c_str(), (target + suffix).c_str());
  }
  m_movedAside = target;
  Log::Error("Prefs: the store " + m_path + " is unusable (" + reason + "); moved it to " +
             target + " and started a fresh one");
  return true;
}


// There are three answers: null when nothing is staged for the key, an empty optional when its
// deletion is staged, and an entry when a new value is. The pointer refers into m_pending and must
// not be kept across a change to it.
const std::optional<Prefs::Entry>* Prefs::Pending(std::string_view key) const {
  auto it = m_pending.find(key);
  return it == m_pending.end() ? nullptr : &it->second;
}

// Reads the file alone and ignores staged changes; Lookup puts those on top. A type number that is
// neither int nor float is read as a string.
std::optional<Prefs::Entry> Prefs::Stored(std::string_view key) const {
  Statement s(m_db, "SELECT type, value FROM prefs WHERE key = ?1");
  if (!s.ok()) return std::nullopt;
  s.Text(1, key);
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  Entry e;
  e.key = std::string(key);
  e.type = Type::String;
  const int type = sqlite3_column_int(s.get(), 0);
  if (type == kTypeInt) {
    e.type = Type::Int;
    // The file is outside input too: an int row must hold an integer.
    if (sqlite3_column_type(s.get(), 1) != SQLITE_INTEGER) {
      Log::Error("Prefs: \"" + e.key + "\" does not hold an integer; ignored");
      return std::nullopt;
    }
    e.intValue = sqlite3_column_int64(s.get(), 1);
  } else if (type == kTypeFloat) {
    e.type = Type::Float;
    e.floatValue = sqlite3_column_double(s.get(), 1);
  } else {
    e.type = Type::String;
    e.stringValue = ColumnText(s.get(), 1);
  }
  return e;
}

std::optional<Prefs::Entry> Prefs::Lookup(std::string_view key) const {
  // A staged change wins even after DeleteAll, because it was made later. After DeleteAll and
  // SetInt("a", 1), "a" is found here while the rows still in the file are hidden by the next
  // line.
  if (const std::optional<Entry>* pending = Pending(key)) return *pending;
  if (m_clearAll) return std::nullopt;
  return Stored(key);
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
  const std::optional<Entry> e = Lookup(key);
  if (!e || e->type != Type::Int) return defaultValue;
  // Rows hold 64 bits. A stored 3000000000 exceeds 2147483647, so the default is returned instead
  // of a wrapped number.
  if (e->intValue < std::numeric_limits<int>::min() || e->intValue > std::numeric_limits<int>::max()) {
    Log::Error("Prefs: \"" + std::string(key) + "\" holds " + std::to_string(e->intValue) +
               ", which is not a 32-bit integer; using " + std::to_string(defaultValue));
    return defaultValue;
  }
  return static_cast<int>(e->intValue);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  const std::optional<Entry> e = Lookup(key);
  if (!e || e->type != Type::Float) return defaultValue;
  return static_cast<float>(e->floatValue);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::optional<Entry> e = Lookup(key);
  if (!e || e->type != Type::String) return std::string(defaultValue);
  return e->stringValue;
}

bool Prefs::HasKey(std::string_view key) const { return Lookup(key).has_value(); }

bool Prefs::Stage(Entry entry) {
  // The key is copied out first because the entry is moved from in the same call below.
  std::string key = entry.key;
  m_pending.insert_or_assign(std::move(key), std::optional<Entry>(std::move(entry)));
  // Tells whether saving works at present, not whether this value has been saved; the change is
  // staged either way.
  return !m_failing;
}

bool Prefs::SetInt(std::string_view key, int value) {
  Entry e;
  e.key = std::string(key);
  e.type = Type::Int;
  e.intValue = value;
  return Stage(std::move(e));
}

bool Prefs::SetFloat(std::string_view key, float value) {
  Entry e;
  e.key = std::string(key);
  e.type = Type::Float;
  e.floatValue = value;
  return Stage(std::move(e));
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
  Entry e;
  e.key = std::string(key);
  e.type = Type::String;
  e.stringValue = std::string(value);
  return Stage(std::move(e));
}

bool Prefs::DeleteKey(std::string_view key) {
  // The empty optional hides the stored row from reads until Commit deletes it.
  m_pending.insert_or_assign(std::string(key), std::nullopt);
  return !m_failing;
}

bool Prefs::DeleteAll() {
  // Earlier staged changes are covered by the wipe, and later ones go on top of it. The lists are
  // in a table of their own and are kept.
  m_pending.clear();
  m_clearAll = true;
  return !m_failing;
}

std::vector<Prefs::Entry> Prefs::AllEntries() const {
  std::map<std::string, Entry, std::less<>> merged;
  if (!m_clearAll) {
    Statement s(m_db, "SELECT key FROM prefs ORDER BY key");
    std::vector<std::string> keys;
    while (s.ok() && s.Step() == SQLITE_ROW) keys.push_back(ColumnText(s.get(), 0));
    for (const std::string& key : keys) {
      // Rows that Stored rejects, such as an int row without an integer, are left out. Staged
      // changes are laid over the rest below, and the map returns the result in key order.
      if (std::optional<Entry> e = Stored(key)) merged.insert_or_assign(key, std::move(*e));
    }
  }
  for (const auto& [key, entry] : m_pending) {
    if (entry) {
      merged.insert_or_assign(key, *entry);
    } else {
      merged.erase(key);
    }
  }
  std::vector<Entry> out;
  out.reserve(merged.size());
  for (auto& [key, entry] : merged) out.push_back(std::move(entry));
  return out;
}

// Writes all staged changes, and alsoWrite's, in one transaction. It leaves m_pending and
// m_clearAll alone: the caller clears them on true, so after a failure they can be tried again.
bool Prefs::WritePending(std::string& reason, const std::function<bool(std::string&)>& alsoWrite) {
  if (!m_db) return reason = "no store", false;
  if (!Exec(m_db, "BEGIN IMMEDIATE", reason)) return false;
  // The wipe goes first so that values set after DeleteAll survive it.
  bool good = !m_clearAll || Exec(m_db, "DELETE FROM prefs", reason);
  for (auto it = m_pending.begin(); good && it != m_pending.end(); ++it) {
    const std::optional<Entry>& e = it->second;
    Statement s(m_db, e ? kUpsert : "DELETE FROM prefs WHERE key = ?1");
    if (s.ok()) {
      s.Text(1, it->first);
      if (e) {
        s.Int(2, static_cast<int>(e->type));
        if (e->type == Type::Int) s.Int(3, e->intValue);
        else if (e->type == Type::Float) s.Double(3, e->floatValue);
        else s.Text(3, e->stringValue);
      }
    }
    if (!s.ok() || s.Step() != SQLITE_DONE) {
      reason = sqlite3_errmsg(m_db);
      good = false;
    }
  }
  if (good && alsoWrite) good = alsoWrite(reason);
  if (good) good = Exec(m_db, "COMMIT", reason);
  if (!good) {
    std::string ignored;
    // Also reached when COMMIT itself fails with the transaction still open. The separate string
    // keeps the rollback from overwriting the reason.
    if (!sqlite3_get_autocommit(m_db)) Exec(m_db, "ROLLBACK", ignored);
  }
  return good;
}

bool Prefs::Commit() {
  if (!hasPendingWrites()) return true;
  // While saving fails, this holds attempts a second apart: after a failure at 10.0 a call at 10.5
  // returns without touching the file, and one at 11.0 tries again.
  if (m_failing && SteadySeconds() < m_nextRetry) return false;
  std::string reason;
  if (WritePending(reason)) {
    m_pending.clear();
    m_clearAll = false;
    if (m_failing) Log::Info("Prefs: the store " + m_path + " saves again");
    m_failing = false;
    return true;
  }
  ++m_failedCommits;
  m_lastWriteError = reason;
  m_nextRetry = SteadySeconds() + kRetrySeconds;
  // Logs and calls the handler once when saving starts to fail, not at each retry. A later success
  // clears m_failing and so arms the report again.
  if (!m_failing) {
    m_failing = true;
    Log::Error("Prefs: could not save to " + m_path + " (" + reason + "); the changes are kept for this run only");
    ReportWriteFailure(reason);
  }
  return false;
}

bool Prefs::AddToList(std::string_view list, const std::vector<std::string>& items) {
  if (items.empty()) return true;
  // One transaction with whatever the frame has set so far: either all is stored or none.
  auto insert = [&](std::string& reason) {
    for (const std::string& item : items) {
      // A new item gets the list's highest seq plus one, or 1 in an empty list; an item already
      // there moves to the end. With a at 1 and b at 2, adding a again gives it 3, so ListItems
      // returns a, then b.
      Statement s(m_db,
                  "INSERT INTO prefs_lists (list, item, seq) "
                  "VALUES (?1, ?2, (SELECT COALESCE(MAX(seq), 0) + 1 FROM prefs_lists WHERE list = ?1)) "
                  "ON CONFLICT (list, item) DO UPDATE SET seq = excluded.seq");
      if (s.ok()) {
        s.Text(1, list);
        s.Text(2, item);
      }
      if (!s.ok() || s.Step() != SQLITE_DONE) {
        reason = sqlite3_errmsg(m_db);
        return false;
      }
    }
    return true;
  };
  std::string reason;
  // The staged preferences were saved in the same transaction, so they are cleared as in Commit.
  // Unlike Commit, this does not wait for m_nextRetry.
  if (WritePending(reason, insert)) {
    m_pending.clear();
    m_clearAll = false;
    return true;
  }
  Log::Error("Prefs: adding to the list \"" + std::string(list) + "\" failed: " + reason);
  ++m_failedCommits;
  m_lastWriteError = reason;
  if (!m_failing) ReportWriteFailure(reason);
  return false;
}

// List rows are never staged, so the table alone has the answer. A failed query counts as an empty
// list.
int Prefs::ListSize(std::string_view list) const {
  Statement s(m_db, "SELECT COUNT(*) FROM prefs_lists WHERE list = ?1");
  if (!s.ok()) return 0;
  s.Text(1, list);
  return s.Step() == SQLITE_ROW ? sqlite3_column_int(s.get(), 0) : 0;
}

std::vector<std::string> Prefs::ListItems(std::string_view list, int offset, int count) const {
  std::vector<std::string> out;
  // SQLite reads a negative LIMIT as no limit, so such counts must not reach the query. Items come
  // newest first: offset 20 with count 10 gives the 21st to the 30th newest.
  if (count <= 0) return out;
  Statement s(m_db, "SELECT item FROM prefs_lists WHERE list = ?1 ORDER BY seq DESC LIMIT ?2 OFFSET ?3");
  if (!s.ok()) return out;
  s.Text(1, list);
  s.Int(2, count);
  s.Int(3, std::max(offset, 0));
  while (s.Step() == SQLITE_ROW) out.push_back(ColumnText(s.get(), 0));
  return out;
}

void Prefs::ReportWriteFailure(const std::string& reason) {
  if (m_onWriteFailure) m_onWriteFailure(reason);
}

void Prefs::SetWriteFailureHandler(std::function<void(const std::string&)> handler) {
  m_onWriteFailure = std::move(handler);
  // Opening can fail to get write access before a handler exists; that failure, or any still going
  // on, is reported as soon as one is set.
  if (m_failing) ReportWriteFailure(m_lastWriteError);
}

Prefs& Prefs::Default() {
  auto& slot = DefaultSlot();
  if (!slot) {
    // This store stays in the slot until OpenDefault or CloseDefault, either of which ends the
    // life of the reference returned here.
    Log::Warning("Prefs: no store was opened; keeping preferences in memory");
    slot = std::make_unique<Prefs>();
  }
  return *slot;
}

bool Prefs::OpenDefault(const std::string& path) {
  auto& slot = DefaultSlot();
  // The old store commits and closes before the new one opens, which matters when both use the
  // same file.
  slot.reset();
  slot = std::make_unique<Prefs>(path);
  return slot->ok();
}

// Destroying the store commits what is staged. A later Default() starts an empty one in memory.
void Prefs::CloseDefault() { DefaultSlot().reset(); }

void Prefs::CommitEachFrame(Engine& engine) {
  // Last of the frame: whatever the frame set is saved in one commit.
  engine.AddSystem(FramePhase::EndOfFrame, [] {
    // Looks up the slot each frame, so a store opened later is picked up, and none is created when
    // the slot is empty.
    if (auto& slot = DefaultSlot()) slot->Commit();
  }, 1000);
}

}  // namespace engine
