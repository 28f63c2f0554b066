#pragma once
// The persistent key-value store of the game's preferences and progress: ints, floats and
// strings by key, kept in an SQLite file created owner-only (0600). Every write is
// committed to disk before it returns. A file that cannot be opened or is damaged is moved
// aside as "<file>.broken-<timestamp>", an error is logged and a fresh store is used.
// Beside the values, the store keeps named lists of texts, newest first (the idiom book).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace engine {

class Prefs {
 public:
  enum class Type { Int = 1, Float = 2, String = 3 };
  struct Entry {
    std::string key;
    Type type;
    int64_t intValue = 0;
    double floatValue = 0.0;
    std::string stringValue;
  };

  // Opens (or creates) the store at `path`; missing folders are created (0700). On failure
  // to open even a fresh file, an in-memory store is used and ok() is false.
  explicit Prefs(std::string path);
  // An in-memory store (nothing is kept after it is destroyed).
  Prefs();
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // The store works as asked: false when the file could not be used even after moving it
  // aside, and the preferences are only kept in memory.
  bool ok() const { return m_ok; }
  const std::string& path() const { return m_path; }
  // Where a damaged file was moved, when this open moved one; empty otherwise.
  const std::string& movedAsidePath() const { return m_movedAside; }

  // A value of another type under the key reads as the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  // Each setter replaces the key's value (and type); false (logged) if it could not be
  // stored.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);
  bool DeleteAll();
  // Every entry, sorted by key.
  std::vector<Entry> AllEntries() const;

  // Named lists of distinct texts, newest first. Adds `items` (in their order, so the last
  // becomes the newest) to `list` in one transaction; a text already there moves to the
  // front. False (logged) when they could not be stored, and then none is.
  bool AddToList(std::string_view list, const std::vector<std::string>& items);
  int ListSize(std::string_view list) const;
  // Up to `count` texts of `list` from position `offset` (0 = the newest).
  std::vector<std::string> ListItems(std::string_view list, int offset, int count) const;

  // The process-wide store the game reads from anywhere. OpenDefault replaces it; Default()
  // before any OpenDefault gives an in-memory store (with a warning logged once).
  static Prefs& Default();
  static bool OpenDefault(const std::string& path);
  static void CloseDefault();

 private:
  bool OpenFile();
  bool OpenDatabase(const std::string& target);
  bool MoveAside(const std::string& reason);
  bool Prepare();
  void Close();

  std::string m_path;
  std::string m_movedAside;
  sqlite3* m_db = nullptr;
  bool m_ok = false;
};

}  // namespace engine
