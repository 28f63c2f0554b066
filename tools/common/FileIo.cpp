/*
 * Moves whole files between disk and memory as raw bytes; a write fills a sibling temporary file,
 * which takes the target's place only once it is complete.
 */
#include "tools/common/FileIo.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace tools {

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return buffer.str();
}

bool WriteFile(const std::string& path, std::string_view data, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) return fail("cannot create " + target.parent_path().string() + ": " + ec.message());
  }
  // The process id keeps two processes from sharing a temporary, and staying in the target's
  // folder keeps the rename within one file system.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot write " + temporary + ": " + std::strerror(errno));
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes what is still buffered, so a full disk shows in the stream state before the
    // rename can replace a good target.
    out.close();
    if (!out) {
      fs::remove(temporary, ec);
      return fail("cannot write " + temporary);
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return fail("cannot replace " + path + ": " + ec.message());
  }
  return true;
}

}  // namespace tools
