#pragma once
// The persistent key-value store of the game's preferences and progress: ints, floats and
// strings by key, kept in an SQLite file created owner-only (0600).
//
// Writes are kept in memory and committed together, in one transaction, by Commit(): the
// frame loop calls it once at the end of every frame (CommitEachFrame), and closing the
// store commits what is left. Reads see the pending writes at once. The file is in WAL mode
// with synchronous=NORMAL: a commit survives the program being killed or crashing the moment
// it returns; a power cut or an operating-system crash can lose the last commits before the
// next checkpoint, never the file itself.
//
// Opening tells apart what can happen to the file: one that is not a sound SQLite database
// is moved aside as "<file>.broken-<timestamp>" and a fresh store used; one that another
// program holds for longer than the busy time-out is left alone (busy()); one that can be
// read but not written opens with writable() false. A failed commit keeps its writes in
// memory, is retried at later commits, and is reported once to the write-failure handler.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace engine {

class Engine;

class Prefs {
 public:
  enum class Type { Int = 1, Float = 2, String = 3 };
  struct Entry {
    std::string key;
    Type type = Type::String;
    int64_t intValue = 0;
    double floatValue = 0.0;
    std::string stringValue;
  };

  static constexpr int kBusyTimeoutMs = 5000;

  // Opens (or creates) the store at `path`; missing folders are created (0700). When the
  // file cannot be used, an in-memory store stands in and ok() is false. A file another
  // program holds is waited for up to `busyTimeoutMs`.
  explicit Prefs(std::string path, int busyTimeoutMs = kBusyTimeoutMs);
  // An in-memory store (nothing is kept after it is destroyed).
  Prefs();
  // Commits the pending writes.
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // The store works as asked: false when the file could not be used (busy, unreadable, or
  // damaged and not even a fresh one could be made) and preferences are only in memory.
  bool ok() const { return m_ok; }
  // Opening failed because another program held the file past the busy time-out; the file
  // was not touched.
  bool busy() const { return m_busy; }
  // The open file took a test write; false for a read-only file, folder or a full disk.
  bool writable() const { return m_writable; }
  const std::string& path() const { return m_path; }
  // Where a damaged file was moved, when this open moved one; empty otherwise.
  const std::string& movedAsidePath() const { return m_movedAside; }

  // A value of another type under the key reads as the default, and so does an int that
  // does not fit in 32 bits.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  // Each setter replaces the key's value (and type) from now on; it is on disk after the
  // next Commit. False when the store is failing to save (the value is still kept for
  // this run and saved by a later commit if the store recovers).
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);
  bool DeleteAll();
  // Every entry, sorted by key.
  std::vector<Entry> AllEntries() const;

  // Named lists of distinct texts, newest first (the idiom book). Adds `items` (in their
  // order, so the last becomes the newest) to `list` at once, in one transaction with the
  // values set so far; a text already there moves to the front. False (logged, and
  // reported like a failed commit) when they could not be stored, and then none is.
  bool AddToList(std::string_view list, const std::vector<std::string>& items);
  int ListSize(std::string_view list) const;
  // Up to `count` texts of `list` from position `offset` (0 = the newest).
  std::vector<std::string> ListItems(std::string_view list, int offset, int count) const;

  // Writes the pending changes in one transaction; true when nothing is left pending. A
  // failing store is retried at most once a second.
  bool Commit();
  bool hasPendingWrites() const { return m_clearAll || !m_pending.empty(); }
  // Commits that failed, and the last failure's reason (empty when none).
  int failedCommits() const { return m_failedCommits; }
  const std::string& lastWriteError() const { return m_lastWriteError; }
  // Called (on the thread that commits) when the store starts failing to save: at a
  // failed commit after good ones, and at once when set on a store that is not writable.
  void SetWriteFailureHandler(std::function<void(const std::string& reason)> handler);

  // The process-wide store the game reads from anywhere. OpenDefault replaces it; Default()
  // before any OpenDefault gives an in-memory store (with a warning logged once).
  static Prefs& Default();
  static bool OpenDefault(const std::string& path);
  static void CloseDefault();
  // Commits the default store at the end of every frame of `engine`.
  static void CommitEachFrame(Engine& engine);

 private:
  enum class Failure { None, Busy, Damaged, Other };
  bool OpenFile();
  bool OpenDatabase(const std::string& target);
  Failure Prepare(std::string& reason);
  bool ProbeWrite(std::string& reason);
  bool MoveAside(const std::string& reason);
  void Close();
  // Writes the pending values, then `alsoWrite`, in one transaction.
  bool WritePending(std::string& reason, const std::function<bool(std::string&)>& alsoWrite = {});
  void ReportWriteFailure(const std::string& reason);
  // The pending value of `key`: none when nothing is pending, a null entry when deleted.
  const std::optional<Entry>* Pending(std::string_view key) const;
  std::optional<Entry> Stored(std::string_view key) const;
  std::optional<Entry> Lookup(std::string_view key) const;
  bool Stage(Entry entry);

  std::string m_path;
  std::string m_movedAside;
  sqlite3* m_db = nullptr;
  bool m_ok = false;
  bool m_busy = false;
  bool m_writable = false;
  // Writes not yet committed; a key mapped to no entry is deleted. m_clearAll: every stored
  // key is deleted first.
  std::map<std::string, std::optional<Entry>, std::less<>> m_pending;
  bool m_clearAll = false;
  bool m_failing = false;
  int m_failedCommits = 0;
  std::string m_lastWriteError;
  double m_nextRetry = 0.0;
  int m_busyTimeoutMs = kBusyTimeoutMs;
  std::function<void(const std::string&)> m_onWriteFailure;
};

}  // namespace engine
