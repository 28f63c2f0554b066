#pragma once
// Where bundle files lie: a file under the writable folder's "packages/" wins over one
// under "gameres/", which wins over the copy packaged with the game. Also the device
// queries (graphics support, a coarse rank, a text summary). The launcher hands in the
// data folder (the writable folder) and the packaged content folder.
#include <string>
#include <string_view>

#include "client/assets/DeviceRank.h"
#include "client/core/Singleton.h"
#include "platform/device/DeviceInfo.h"

namespace tesmaru {

class UPlatform : public Singleton<UPlatform> {
 public:
  // The writable folder; when never set, $XDG_DATA_HOME/tesmaru or ~/.local/share/tesmaru.
  void SetDataDir(std::string dir);
  // The packaged read-only folder; when never set, <exe dir>/../content.
  void SetContentDir(std::string dir);

  // The writable folder, without a trailing separator.
  const std::string& WriteablePath();
  std::string GetAssetPackPath();    // WriteablePath + "/packages/"
  std::string GetGameResPackPath();  // WriteablePath + "/gameres/"
  std::string GetZipPackPath();      // WriteablePath + "/patch/"
  // The packaged folder + "/".
  std::string GetAssetBundleBaseUrl();
  // The file to open for a bundle path: the first of packages/, gameres/ that holds it,
  // else the packaged copy (unchecked). Lower-cases the path first when asked.
  std::string GetDownloadingURL(std::string_view assetDir, bool isToLower);
  static std::string GetCurPackPlatformStr() { return "android-"; }

  // The graphics API in use is one the game's renderer supports.
  static bool IsSupportDevice();
  static bool IsSupportDevice(const platform::DeviceInfo& info);
  // Mid or Low from a score of instancing, graphics memory, cores and system memory.
  static DeviceRank GetDeviceRank();
  static DeviceRank GetDeviceRank(const platform::DeviceInfo& info);
  // Ten "label" + value + "\n" lines.
  static std::string GetDeviceBasicInfo();
  static std::string GetDeviceBasicInfo(const platform::DeviceInfo& info);

 protected:
  friend class Singleton<UPlatform>;
  UPlatform() = default;

 private:
  std::string m_dataDir;
  std::string m_contentDir;
  std::string m_writeablePath;
  std::string m_zipPackPath;
  std::string m_assetPackPath;
  std::string m_gameResPackPath;
  std::string m_baseUrl;
};

}  // namespace tesmaru
