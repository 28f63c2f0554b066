#pragma once
// Where the launcher finds what ships with it: the settings file, the packaged content and
// the bundled server. Installed, they live under <prefix>/share/tesmaru and
// <prefix>/libexec/tesmaru (the paths are fixed at configure time relative to bin/); in a
// build folder, beside bin/ (build/settings, build/content, build/bin/tesmaru-server).
#include <filesystem>
#include <string>

namespace tesmaru::launcher {

class InstallLayout {
 public:
  // The layout around the running program.
  static InstallLayout ForThisProgram(const char* argv0);
  // The layout around a program in `programDir` (tests use it on a made-up tree).
  explicit InstallLayout(std::filesystem::path programDir);

  const std::filesystem::path& programDir() const { return m_programDir; }
  // The folder with settings/ and content/: the installed share folder when there is one,
  // otherwise the folder above bin/.
  const std::filesystem::path& shareDir() const { return m_shareDir; }
  bool installed() const { return m_installed; }

  std::filesystem::path SettingsFile() const { return m_shareDir / "settings" / "tesmaru.json"; }
  std::filesystem::path ContentDir() const { return m_shareDir / "content"; }
  // The game's private copy of the server when installed, else the one beside the program.
  std::filesystem::path ServerBinary() const;

 private:
  std::filesystem::path m_programDir;
  std::filesystem::path m_shareDir;
  bool m_installed = false;
};

}  // namespace tesmaru::launcher
