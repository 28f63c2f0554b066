/*
 * Builds the folder paths that bundle files are opened from and judges the device from a hardware
 * query. Each path is worked out on first use and kept, with an empty string meaning not yet
 * built; the two setters empty the paths that depend on them, so a new folder counts from the next
 * getter call. GetDownloadingURL joins these paths into one lookup, and the device queries keep no
 * state.
 */
#include "client/assets/UPlatform.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "client/assets/AsciiLower.h"

namespace fs = std::filesystem;

namespace tesmaru {

namespace {

std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over, as is an empty HOME; with neither usable, the data
  // goes to the working directory.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "tesmaru").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / "tesmaru").string();
  return ".";
}

std::string DefaultContentDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "content";
  // Two levels up from the executable: /opt/game/bin/client gives /opt/game/content.
  return (exe.parent_path().parent_path() / "content").lexically_normal().string();
}

std::string WithoutTrailingSeparator(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool IsFile(const std::string& path) {
  // The error_code overload makes a missing or unreadable path count as no file instead of
  // throwing.
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

void UPlatform::SetDataDir(std::string dir) {
  m_dataDir = std::move(dir);
  // All four paths derive from the data folder, so leaving one filled would keep it pointing into
  // the old folder.
  m_writeablePath.clear();
  m_zipPackPath.clear();
  m_assetPackPath.clear();
  m_gameResPackPath.clear();
}

void UPlatform::SetContentDir(std::string dir) {
  m_contentDir = std::move(dir);
  m_baseUrl.clear();
}

const std::string& UPlatform::WriteablePath() {
  if (m_writeablePath.empty()) {
    m_writeablePath = WithoutTrailingSeparator(m_dataDir.empty() ? DefaultDataDir() : m_dataDir);
  }
  return m_writeablePath;
}

std::string UPlatform::GetAssetPackPath() {
  if (m_assetPackPath.empty()) m_assetPackPath = WriteablePath() + "/packages/";
  return m_assetPackPath;
}

std::string UPlatform::GetGameResPackPath() {
  if (m_gameResPackPath.empty()) m_gameResPackPath = WriteablePath() + "/gameres/";
  return m_gameResPackPath;
}

std::string UPlatform::GetZipPackPath() {
  if (m_zipPackPath.empty()) m_zipPackPath = WriteablePath() + "/patch/";
  return m_zipPackPath;
}

std::string UPlatform::GetAssetBundleBaseUrl() {
  if (m_baseUrl.empty()) {
    m_baseUrl = WithoutTrailingSeparator(m_contentDir.empty() ? DefaultContentDir() : m_contentDir) + "/";
  }
  return m_baseUrl;
}

std::string UPlatform::GetDownloadingURL(std::string_view assetDir, bool isToLower) {
  const std::string dir = isToLower ? AsciiLower(assetDir) : std::string(assetDir);
  if (std::string path = GetAssetPackPath() + dir; IsFile(path)) return path;
  if (std::string path = GetGameResPackPath() + dir; IsFile(path)) return path;
  return GetAssetBundleBaseUrl() + dir;
}

bool UPlatform::IsSupportDevice() { return IsSupportDevice(platform::DeviceInfo::Query()); }

// The API name must match an entry exactly, case included.
bool UPlatform::IsSupportDevice(const platform::DeviceInfo& info) {
  static constexpr std::string_view kSupported[] = {"Direct3D11", "OpenGLES2",  "OpenGLES3", "Metal",
                                                    "OpenGLCore", "Direct3D12", "Vulkan"};
  for (std::string_view api : kSupported)
    if (info.graphics.api == api) return true;
  return false;
}

DeviceRank UPlatform::GetDeviceRank() { return GetDeviceRank(platform::DeviceInfo::Query()); }

DeviceRank UPlatform::GetDeviceRank(const platform::DeviceInfo& info) {
  // Scores run from 200 to 350 and Mid needs 280 or more. With instancing one weak part is still
  // enough (150 + 50 + 100 = 300), while two are not (250). Without instancing both other parts
  // must score 100 (300), since one weak part gives 250. The processor part is weak only when few
  // cores and little memory come together.
  int score = info.graphics.supportsInstancing ? 150 : 100;
  score += info.graphics.memoryMB < 512 ? 50 : 100;
  score += (info.processorCount < 5 && info.systemMemoryMB <= 1024) ? 50 : 100;
  return score > 279 ? DeviceRank::Mid : DeviceRank::Low;
}

std::string UPlatform::GetDeviceBasicInfo() { return GetDeviceBasicInfo(platform::DeviceInfo::Query()); }

std::string UPlatform::GetDeviceBasicInfo(const platform::DeviceInfo& info) {
  std::string out;
  auto line = [&out](std::string_view label, const std::string& value) {
    out.append(label).append(value).append("\n");
  };
  line("gpuName:", info.graphics.deviceName);
  line("gpuMem:", std::to_string(info.graphics.memoryMB));
  line("gpuSupportIntancing:", info.graphics.supportsInstancing ? "True" : "False");
  line("gpuApi:", info.graphics.api);
  line("gpuDeviceVersion:", info.graphics.version);
  line("deviceModel:", info.deviceModel);
  line("processorType:", info.processorType);
  line("cpuMem:", std::to_string(info.systemMemoryMB));
  line("cpuFrequency:", std::to_string(info.processorFrequencyMHz));
  line("cpuCoreCount:", std::to_string(info.processorCount));
  return out;
}

}  // namespace tesmaru
