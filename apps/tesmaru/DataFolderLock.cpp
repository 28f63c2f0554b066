#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tesmaru::launcher {

namespace {

// The process id the holder wrote into the file; empty when there is none to read.
std::string ReadHolder(int fd) {
  char buffer[32] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return {};
  std::string text(buffer, static_cast<std::size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
  return text;
}

}  // namespace

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::Result DataFolderLock::Acquire(const std::string& dataDir, std::string& error) {
  Release();
  const std::string path = (std::filesystem::path(dataDir) / "tesmaru.lock").string();
  // Close-on-exec: the bundled server must not inherit the lock and keep it past the game.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return Result::Failed;
  }
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int why = errno;
    if (why == EWOULDBLOCK) {
      const std::string holder = ReadHolder(fd);
      error = "another tesmaru is already running with the data folder " + dataDir +
              (holder.empty() ? std::string() : " (process " + holder + ")");
      ::close(fd);
      return Result::Busy;
    }
    error = "cannot lock " + path + ": " + std::strerror(why);
    ::close(fd);
    return Result::Failed;
  }
  // Our process id, for the message the next game shows; the lock itself is what counts.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  m_fd = fd;
  return Result::Locked;
}

void DataFolderLock::Release() {
  if (m_fd < 0) return;
  ::close(m_fd);  // closing the only descriptor drops the lock
  m_fd = -1;
}

}  // namespace tesmaru::launcher
