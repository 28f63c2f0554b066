/*
 * Reads an identifier from the first line of a file, and makes and stores a new one when that line
 * fails the check. A failed write is logged but not fatal: the caller still gets a usable
 * identifier.
 */
#include "sdk/common/DeviceIdStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "platform/crypto/Crypto.h"

namespace sdk {

namespace {

// The length must match exactly, so a truncated file, or one written for another length, is
// rejected and replaced.
bool IsHexId(const std::string& text, std::size_t length) {
  if (text.size() != length) return false;
  for (unsigned char c : text)
    if (!std::isxdigit(c)) return false;
  return true;
}

bool WriteOwnerOnly(const std::string& path, const std::string& text) {
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  // Written beside the target and renamed over it, so a reader finds the old file or the complete
  // new one.
  std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::string line = text + "\n";
  bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
  // Closing comes first in the expression, so the descriptor is released even when the write
  // failed.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

std::string DeviceIdStore::ReadOrCreate(const std::string& path, std::size_t hexChars) {
  if (!path.empty()) {
    std::ifstream in(path);
    std::string stored;
    if (in && std::getline(in, stored) && IsHexId(stored, hexChars)) return stored;
  }
  std::string id = platform::crypto::RandomHex(hexChars / 2);
  if (!path.empty() && !WriteOwnerOnly(path, id)) {
    engine::Log::Error("Could not keep the device id in " + path + "; it will change on the next run");
  }
  return id;
}

}  // namespace sdk
