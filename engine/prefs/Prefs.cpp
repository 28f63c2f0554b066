#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"

namespace engine {
namespace {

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
  while ((pos = file.find('/', pos + 1)) != std::string::npos) {
    std::string dir = file.substr(0, pos);
    if (dir.empty() || FileExists(dir)) continue;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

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
  Statement(sqlite3* db, const char* sql) {
    if (db && sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) m_stmt = nullptr;
  }
  ~Statement() { sqlite3_finalize(m_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return m_stmt != nullptr; }
  sqlite3_stmt* get() const { return m_stmt; }
  void Text(int i, std::string_view v) {
    sqlite3_bind_text(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void Int(int i, int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
  void Double(int i, double v) { sqlite3_bind_double(m_stmt, i, v); }
  int Step() { return sqlite3_step(m_stmt); }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

std::string ColumnText(sqlite3_stmt* s, int col) {
  const unsigned char* p = sqlite3_column_text(s, col);
  int n = sqlite3_column_bytes(s, col);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

std::unique_ptr<Prefs>& DefaultSlot() {
  static std::unique_ptr<Prefs> slot;
  return slot;
}

}  // namespace

Prefs::Prefs(std::string path) : m_path(std::move(path)) {
  if (!OpenFile()) {
    Log::Error("Prefs: could not open a store at " + m_path + "; keeping preferences in memory");
    Close();
    OpenDatabase(":memory:");
    Prepare();
    m_ok = false;
  }
}

Prefs::Prefs() {
  OpenDatabase(":memory:");
  m_ok = Prepare();
}

Prefs::~Prefs() { Close(); }

void Prefs::Close() {
  if (m_db) sqlite3_close(m_db);
  m_db = nullptr;
}

bool Prefs::OpenDatabase(const std::string& target) {
  Close();
  int rc = sqlite3_open_v2(target.c_str(), &m_db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return false;
  sqlite3_busy_timeout(m_db, 2000);
  return true;
}

// Sets the store up on the open database and checks that it is sound and writable.
bool Prefs::Prepare() {
  if (!m_db) return false;
  const char* setup =
      "PRAGMA synchronous=FULL;"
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
  if (sqlite3_exec(m_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  Statement check(m_db, "PRAGMA quick_check");
  if (!check.ok() || check.Step() != SQLITE_ROW) return false;
  if (ColumnText(check.get(), 0) != "ok") return false;
  Statement probe(m_db, "SELECT key, type, value FROM prefs LIMIT 1");
  if (!probe.ok()) return false;
  int rc = probe.Step();
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool Prefs::OpenFile() {
  if (!MakeParentFolders(m_path)) {
    Log::Error("Prefs: cannot create the folder for " + m_path + ": " + std::strerror(errno));
    return false;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!FileExists(m_path)) {
      // Created here so that it is owner-only from the start: it holds the login id.
      int fd = ::open(m_path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      if (fd < 0 && errno != EEXIST) {
        Log::Error("Prefs: cannot create " + m_path + ": " + std::strerror(errno));
        return false;
      }
      if (fd >= 0) ::close(fd);
    }
    std::string reason;
    if (!OpenDatabase(m_path)) {
      reason = m_db ? sqlite3_errmsg(m_db) : "cannot open";
    } else if (!Prepare()) {
      reason = sqlite3_errmsg(m_db);
    } else {
      m_ok = true;
      return true;
    }
    if (attempt == 1 || !MoveAside(reason)) return false;
  }
  return false;
}

bool Prefs::MoveAside(const std::string& reason) {
  Close();
  struct stat st;
  if (::stat(m_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Log::Error("Prefs: " + m_path + " is not a regular file (" + reason + "); leaving it as it is");
    return false;
  }
  std::string target = m_path + ".broken-" + UtcStamp();
  for (int n = 2; FileExists(target); ++n) target = m_path + ".broken-" + UtcStamp() + "-" + std::to_string(n);
  if (std::rename(m_path.c_str(), target.c_str()) != 0) {
    Log::Error("Prefs: the store " + m_path + " is unusable (" + reason +
               ") and could not be moved aside: " + std::strerror(errno));
    return false;
  }
  // A journal left beside it belongs to the damaged file, never to the fresh one.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::string side = m_path + suffix;
    if (FileExists(side)) std::rename(side.c_str(), (target + suffix).c_str());
  }
  m_movedAside = target;
  Log::Error("Prefs: the store " + m_path + " is unusable (" + reason + "); moved it to " +
             target + " and started a fresh one");
  return true;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
  Statement s(m_db, "SELECT value FROM prefs WHERE key = ?1 AND type = ?2");
  if (!s.ok()) return defaultValue;
  s.Text(1, key);
  s.Int(2, kTypeInt);
  if (s.Step() != SQLITE_ROW) return defaultValue;
  return static_cast<int>(sqlite3_column_int64(s.get(), 0));
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  Statement s(m_db, "SELECT value FROM prefs WHERE key = ?1 AND type = ?2");
  if (!s.ok()) return defaultValue;
  s.Text(1, key);
  s.Int(2, kTypeFloat);
  if (s.Step() != SQLITE_ROW) return defaultValue;
  return static_cast<float>(sqlite3_column_double(s.get(), 0));
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  Statement s(m_db, "SELECT value FROM prefs WHERE key = ?1 AND type = ?2");
  if (!s.ok()) return std::string(defaultValue);
  s.Text(1, key);
  s.Int(2, kTypeString);
  if (s.Step() != SQLITE_ROW) return std::string(defaultValue);
  return ColumnText(s.get(), 0);
}

namespace {

bool Finish(sqlite3* db, Statement& s, const char* what, std::string_view key) {
  int rc = s.ok() ? s.Step() : SQLITE_ERROR;
  if (rc == SQLITE_DONE) return true;
  Log::Error(std::string("Prefs: ") + what + " \"" + std::string(key) + "\" failed: " +
             (db ? sqlite3_errmsg(db) : "no store"));
  return false;
}

constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)";

}  // namespace

bool Prefs::SetInt(std::string_view key, int value) {
  Statement s(m_db, kUpsert);
  if (s.ok()) {
    s.Text(1, key);
    s.Int(2, kTypeInt);
    s.Int(3, value);
  }
  return Finish(m_db, s, "storing", key);
}

bool Prefs::SetFloat(std::string_view key, float value) {
  Statement s(m_db, kUpsert);
  if (s.ok()) {
    s.Text(1, key);
    s.Int(2, kTypeFloat);
    s.Double(3, value);
  }
  return Finish(m_db, s, "storing", key);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
  Statement s(m_db, kUpsert);
  if (s.ok()) {
    s.Text(1, key);
    s.Int(2, kTypeString);
    s.Text(3, value);
  }
  return Finish(m_db, s, "storing", key);
}

bool Prefs::HasKey(std::string_view key) const {
  Statement s(m_db, "SELECT 1 FROM prefs WHERE key = ?1");
  if (!s.ok()) return false;
  s.Text(1, key);
  return s.Step() == SQLITE_ROW;
}

bool Prefs::DeleteKey(std::string_view key) {
  Statement s(m_db, "DELETE FROM prefs WHERE key = ?1");
  if (s.ok()) s.Text(1, key);
  return Finish(m_db, s, "deleting", key);
}

bool Prefs::DeleteAll() {
  Statement s(m_db, "DELETE FROM prefs");
  return Finish(m_db, s, "deleting", "*");
}

std::vector<Prefs::Entry> Prefs::AllEntries() const {
  std::vector<Entry> out;
  Statement s(m_db, "SELECT key, type, value FROM prefs ORDER BY key");
  if (!s.ok()) return out;
  while (s.Step() == SQLITE_ROW) {
    Entry e;
    e.key = ColumnText(s.get(), 0);
    int type = sqlite3_column_int(s.get(), 1);
    if (type == kTypeInt) {
      e.type = Type::Int;
      e.intValue = sqlite3_column_int64(s.get(), 2);
    } else if (type == kTypeFloat) {
      e.type = Type::Float;
      e.floatValue = sqlite3_column_double(s.get(), 2);
    } else {
      e.type = Type::String;
      e.stringValue = ColumnText(s.get(), 2);
    }
    out.push_back(std::move(e));
  }
  return out;
}

bool Prefs::AddToList(std::string_view list, const std::vector<std::string>& items) {
  if (items.empty()) return true;
  if (!m_db || sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Log::Error("Prefs: adding to the list \"" + std::string(list) + "\" failed: " +
               (m_db ? sqlite3_errmsg(m_db) : "no store"));
    return false;
  }
  bool ok = true;
  for (const std::string& item : items) {
    Statement s(m_db,
                "INSERT INTO prefs_lists (list, item, seq) "
                "VALUES (?1, ?2, (SELECT COALESCE(MAX(seq), 0) + 1 FROM prefs_lists WHERE list = ?1)) "
                "ON CONFLICT (list, item) DO UPDATE SET seq = excluded.seq");
    if (s.ok()) {
      s.Text(1, list);
      s.Text(2, item);
    }
    if (!Finish(m_db, s, "adding to the list", list)) {
      ok = false;
      break;
    }
  }
  if (ok && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  if (ok) Log::Error("Prefs: adding to the list \"" + std::string(list) + "\" failed: " + sqlite3_errmsg(m_db));
  sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

int Prefs::ListSize(std::string_view list) const {
  Statement s(m_db, "SELECT COUNT(*) FROM prefs_lists WHERE list = ?1");
  if (!s.ok()) return 0;
  s.Text(1, list);
  return s.Step() == SQLITE_ROW ? sqlite3_column_int(s.get(), 0) : 0;
}

std::vector<std::string> Prefs::ListItems(std::string_view list, int offset, int count) const {
  std::vector<std::string> out;
  if (count <= 0) return out;
  Statement s(m_db, "SELECT item FROM prefs_lists WHERE list = ?1 ORDER BY seq DESC LIMIT ?2 OFFSET ?3");
  if (!s.ok()) return out;
  s.Text(1, list);
  s.Int(2, count);
  s.Int(3, std::max(offset, 0));
  while (s.Step() == SQLITE_ROW) out.push_back(ColumnText(s.get(), 0));
  return out;
}

Prefs& Prefs::Default() {
  auto& slot = DefaultSlot();
  if (!slot) {
    Log::Warning("Prefs: no store was opened; keeping preferences in memory");
    slot = std::make_unique<Prefs>();
  }
  return *slot;
}

bool Prefs::OpenDefault(const std::string& path) {
  auto& slot = DefaultSlot();
  slot.reset();
  slot = std::make_unique<Prefs>(path);
  return slot->ok();
}

void Prefs::CloseDefault() { DefaultSlot().reset(); }

}  // namespace engine
