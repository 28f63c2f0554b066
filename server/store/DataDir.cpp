/*
 * Opens the server's data folder and loads or makes the message secret inside it. Prepare and
 * Existing are the two ways to get a DataDir: the first creates the folder and tightens its mode,
 * the second only looks. LoadOrCreateSecret then works on the paths of that folder, reading the
 * secret file or writing one under a temporary name and renaming it. Failures come back as an
 * empty optional with the reason in error.
 */
#include "server/store/DataDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "platform/crypto/Crypto.h"

namespace server {
namespace {

// NewSecret draws from this set and IsSecret checks against it, so removing a character would make
// stored secrets that contain it count as damaged.
constexpr std::string_view kSecretAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

// Expects the bare text: a secret still carrying its line ending has 17 characters and fails the
// length test.
bool DataDir::IsSecret(const std::string& text) {
  if (text.size() != kSecretLength) return false;
  return text.find_first_not_of(kSecretAlphabet) == std::string::npos;
}

std::string DataDir::NewSecret() { return platform::crypto::RandomString(kSecretLength, kSecretAlphabet); }

std::optional<DataDir> DataDir::Prepare(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "the data folder is not set";
    return std::nullopt;
  }
  // An existing path is accepted here, whatever it is; the stat below then turns away anything
  // that is not a folder.
  if (::mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
    error = "cannot create the data folder " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "the data folder " + path + " is not a folder";
    return std::nullopt;
  }
  // For mode 0755 the group and other bits leave 055, so the folder is set to 0700; 0700 leaves 0
  // and is not touched.
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    if (::chmod(path.c_str(), S_IRWXU) != 0) {
      error = "cannot restrict the data folder " + path + ": " + std::strerror(errno);
      return std::nullopt;
    }
    engine::Log::Warning("data folder " + path + " was open to others; now owner-only");
  }
  return DataDir(path);
}

std::optional<DataDir> DataDir::Existing(const std::string& path, std::string& error) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "no server data in " + path;
    return std::nullopt;
  }
  DataDir dir(path);
  if (::stat(dir.DatabasePath().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "no server data in " + path;
    return std::nullopt;
  }
  return dir;
}

std::optional<std::string> DataDir::LoadOrCreateSecret(std::string& error) const {
  const std::string file = SecretPath();
  // O_NOFOLLOW makes the open fail when the file itself is a symbolic link.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    char buffer[64];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    struct stat st {};
    ::fstat(fd, &st);
    ::close(fd);
    std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!IsSecret(text)) {
      error = "the secret file " + file + " is damaged; remove it to make a new key";
      return std::nullopt;
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
      ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
      engine::Log::Warning("secret file " + file + " was readable by others; now owner-only");
    }
    return text;
  }
  // Only a missing file leads to a new secret. Any other failure stops here, so a key that exists
  // but cannot be read is not replaced.
  if (errno != ENOENT) {
    error = "cannot read the secret file " + file + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string secret = NewSecret();
  // Written in full and synced under this name first, so a crash midway cannot leave half a secret
  // under the real name.
  std::string tmp = file + ".new";
  fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    error = "cannot write the secret file " + tmp + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string line = secret + "\n";
  bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
            ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
    error = "cannot write the secret file " + file + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return std::nullopt;
  }
  engine::Log::Info("made a new message secret in " + file);
  return secret;
}

}  // namespace server
