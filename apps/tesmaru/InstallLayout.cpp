/*
 * Turns the running executable's folder into the paths of what ships with it: the constructor
 * decides once between an installed tree and a build tree, and ServerBinary follows that decision.
 */
#include "InstallLayout.h"

#include <unistd.h>

#include <system_error>

#ifndef TESMARU_BIN_TO_SHARE
#define TESMARU_BIN_TO_SHARE "../share/tesmaru"
#endif
#ifndef TESMARU_BIN_TO_LIBEXEC
#define TESMARU_BIN_TO_LIBEXEC "../libexec/tesmaru"
#endif

namespace fs = std::filesystem;

namespace tesmaru::launcher {

InstallLayout InstallLayout::ForThisProgram(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0 ? argv0 : "tesmaru", ec);
  return InstallLayout(exe.parent_path());
}

InstallLayout::InstallLayout(fs::path programDir) : m_programDir(std::move(programDir)) {
  std::error_code ec;
  const fs::path share = (m_programDir / TESMARU_BIN_TO_SHARE).lexically_normal();
  // The content folder decides: with the default paths and /opt/t/bin,
  // /opt/t/share/tesmaru/content must be a folder, else the share folder becomes /opt/t/. An error
  // here counts as not installed.
  m_installed = fs::is_directory(share / "content", ec);
  m_shareDir = m_installed ? share : (m_programDir / "..").lexically_normal();
}

fs::path InstallLayout::ServerBinary() const {
  const fs::path bundled = (m_programDir / TESMARU_BIN_TO_LIBEXEC / "tesmaru-server").lexically_normal();
  if (m_installed && ::access(bundled.c_str(), X_OK) == 0) return bundled;
  return m_programDir / "tesmaru-server";
}

}  // namespace tesmaru::launcher
