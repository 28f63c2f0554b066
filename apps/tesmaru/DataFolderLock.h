#pragma once
// One game per data folder: an exclusive lock on "tesmaru.lock" in the folder, held for the
// whole run. The kernel drops it when the process ends, however it ends, so a crash never
// leaves the folder locked.
#include <string>

namespace tesmaru::launcher {

class DataFolderLock {
 public:
  enum class Result { Locked, Busy, Failed };

  DataFolderLock() = default;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

  // Takes the lock of `dataDir`. Busy: another process holds it (`error` says which one
  // when its id can be read); Failed: the lock file cannot be opened (`error` says why).
  Result Acquire(const std::string& dataDir, std::string& error);
  void Release();

 private:
  int m_fd = -1;
};

}  // namespace tesmaru::launcher
