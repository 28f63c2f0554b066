// Platform paths: the writable folders override the packaged copy in order, the packaged
// folder defaults to the build's content output, and the device queries.
#include "client/assets/UPlatform.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "UResourcesFixture.h"
#include "client/assets/UResources.h"
#include "engine/assets/TextAsset.h"

using namespace tesmaru;
namespace fs = std::filesystem;

namespace {

// Checks how folder settings become file paths, how a device's figures become a rank, and how the
// launcher passes its folders on. The path tests change the shared UPlatform singleton, where an
// empty string restores the default, so they must put it back for later tests. The rank tests use
// made-up DeviceInfo values and do not depend on the machine. The launcher test runs the built
// program as a separate process and judges it by its exit status and printed output.
TEST(UPlatformTest, FoldersDeriveFromTheDataAndContentFolders) {
  UPlatform& platform = UPlatform::instance();
  // One folder is given with a trailing slash and one without. WriteablePath drops it, while the
  // derived folders end in exactly one.
  platform.SetDataDir("/var/games/tesmaru/");
  platform.SetContentDir("/opt/tesmaru/content");
  EXPECT_EQ(platform.WriteablePath(), "/var/games/tesmaru");
  EXPECT_EQ(platform.GetAssetPackPath(), "/var/games/tesmaru/packages/");
  EXPECT_EQ(platform.GetGameResPackPath(), "/var/games/tesmaru/gameres/");
  EXPECT_EQ(platform.GetZipPackPath(), "/var/games/tesmaru/patch/");
  EXPECT_EQ(platform.GetAssetBundleBaseUrl(), "/opt/tesmaru/content/");
  EXPECT_EQ(platform.GetDownloadingURL("UI/View/MainView.asset", true), "/opt/tesmaru/content/ui/view/mainview.asset");
  EXPECT_EQ(platform.GetDownloadingURL("UI/View/MainView.asset", false), "/opt/tesmaru/content/UI/View/MainView.asset");

  // Unset, the packaged folder is the build's content output beside bin/.
  platform.SetContentDir("");
  // On Linux this link names the running program. Going up two levels from <root>/bin/<test> gives
  // <root>, where content lies.
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(platform.GetAssetBundleBaseUrl(), (exe.parent_path().parent_path() / "content").string() + "/");
  platform.SetDataDir("");
}

TEST(UPlatformTest, ABundleUnderPackagesBeatsGameresWhichBeatsThePackagedCopy) {
  test::LoaderFolders folders;
  const fs::path packages = folders.data() / "packages";
  const fs::path gameres = folders.data() / "gameres";
  // The same bundle goes into three folders, and its text names the folder, so the loaded text
  // tells which copy won.
  test::LoaderFolders::WriteTextBundle(folders.content(), "ui/view/tips.asset", {{"Tip", "packaged"}});
  test::LoaderFolders::WriteTextBundle(gameres, "ui/view/tips.asset", {{"Tip", "gameres"}});
  test::LoaderFolders::WriteTextBundle(packages, "ui/view/tips.asset", {{"Tip", "packages"}});
  // A folder of the bundle's name is not a bundle file.
  fs::create_directories(packages / "ui/view/other.asset");

  UPlatform& platform = UPlatform::instance();
  // No such file exists anywhere, so the packaged path is returned without the file having to be
  // there.
  EXPECT_EQ(platform.GetDownloadingURL("UI/View/Other.asset", true), (folders.content() / "ui/view/other.asset").string());
  const char* expected[] = {"packages", "gameres", "packaged"};
  for (const char* from : expected) {
    // Closes the bundle opened in the previous round; while it stayed open, the next load would
    // not look for the file again.
    UResources::ClearAllAsset();
    auto tip = UResources::LoadFromAB<engine::TextAsset>("UI/View/Tips/Tip");
    ASSERT_NE(tip, nullptr) << from;
    EXPECT_EQ(tip->text(), from);
    // Removes the winner so the next folder takes over. In the last round the gameres copy is
    // already gone, and remove does nothing for a missing file.
    fs::remove((std::string(from) == "packages" ? packages : gameres) / "ui/view/tips.asset");
  }
}

platform::DeviceInfo Device(bool instancing, int gpuMB, int cores, int memMB, std::string api = "Vulkan") {
  platform::DeviceInfo info;
  info.graphics.supportsInstancing = instancing;
  info.graphics.memoryMB = gpuMB;
  info.graphics.api = std::move(api);
  info.processorCount = cores;
  info.systemMemoryMB = memMB;
  return info;
}

TEST(UPlatformTest, DeviceRankScoresInstancingGraphicsMemoryAndTheMachine) {
  struct Case {
    bool instancing;
    int gpuMB, cores, memMB;
    DeviceRank rank;
  };
  // By the noted scores a full device has 350, and lacking instancing, having under 512 MB of
  // graphics memory, or pairing at most 4 cores with at most 1024 MB each cost 50. The last row
  // loses 50 for graphics memory and 50 for the machine: 250. A score of 300 is still Mid and 250
  // is Low.
  const Case cases[] = {
      {true, 2048, 8, 8192, DeviceRank::Mid},   // 350
      {false, 512, 8, 8192, DeviceRank::Mid},   // 300: 512 MB is not "below 512"
      {true, 511, 8, 8192, DeviceRank::Mid},    // 300
      {false, 511, 8, 8192, DeviceRank::Low},   // 250
      {false, 1024, 4, 1024, DeviceRank::Low},  // 250: few cores and at most 1 GB
      {false, 1024, 4, 1025, DeviceRank::Mid},  // 300
      {false, 1024, 5, 1024, DeviceRank::Mid},  // 300
      {true, 256, 2, 512, DeviceRank::Low},     // 250
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UPlatform::GetDeviceRank(Device(c.instancing, c.gpuMB, c.cores, c.memMB)), c.rank)
        << c.instancing << " " << c.gpuMB << " " << c.cores << " " << c.memMB;
  }
  // Every device here has no graphics memory and a single core, so the API name alone decides.
  for (const char* api : {"Direct3D11", "OpenGLES2", "OpenGLES3", "Metal", "OpenGLCore", "Direct3D12", "Vulkan"}) {
    EXPECT_TRUE(UPlatform::IsSupportDevice(Device(false, 0, 1, 0, api))) << api;
  }
  EXPECT_FALSE(UPlatform::IsSupportDevice(Device(false, 0, 1, 0, "Software")));
  EXPECT_FALSE(UPlatform::IsSupportDevice(Device(false, 0, 1, 0, "Direct3D9")));
}

TEST(UPlatformTest, BasicInfoListsTenLabelledLines) {
  platform::DeviceInfo info = Device(true, 2048, 8, 15872, "OpenGLCore");
  info.graphics.deviceName = "llvmpipe";
  info.graphics.version = "4.5";
  info.deviceModel = "Linux PC";
  info.processorType = "AMD Ryzen 7";
  info.processorFrequencyMHz = 3600;
  EXPECT_EQ(UPlatform::GetDeviceBasicInfo(info),
            "gpuName:llvmpipe\ngpuMem:2048\ngpuSupportIntancing:True\ngpuApi:OpenGLCore\n"
            "gpuDeviceVersion:4.5\ndeviceModel:Linux PC\nprocessorType:AMD Ryzen 7\ncpuMem:15872\n"
            "cpuFrequency:3600\ncpuCoreCount:8\n");
}

// Runs the launcher with fixed arguments (paths of our own temporary folders, quoted).
std::string RunLauncher(const std::string& args) {
  const fs::path binary = fs::path(TESMARU_BINARY_DIR "/bin") / "tesmaru";
  // A fatal assertion needs a function returning void, so this one only records the failure.
  EXPECT_TRUE(fs::exists(binary)) << binary << " is not built";
  // Error output is merged into the pipe, because the checks search the log messages as well.
  FILE* pipe = ::popen(("'" + binary.string() + "' " + args + " 2>&1").c_str(), "r");
  if (!pipe) return {};
  std::string out;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  // Called after reading to the end of the output, so the child cannot block on a full pipe. The
  // exit code has meaning only if the process exited normally, hence the order of the two macros.
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  return out;
}

TEST(UPlatformLauncherTest, TheLauncherHandsOverTheContentAndDataFolders) {
  test::LoaderFolders folders;
  const std::string args = "--headless --seconds 0.05 --data-dir '" + folders.data().string() + "' --content-dir '" +
                           folders.content().string() + "'";
  // An empty packaged folder: the root bundle and the loading screen are looked for there.
  std::string out = RunLauncher(args);
  ASSERT_NE(out.find("cannot open bundle " + (folders.content() / "streamingassets").string() + ": no such file"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("the file is not in asset bundle:UI/View/LoadingView/LoadingUIRoot"), std::string::npos) << out;

  // Both found under the data folder's override folders instead.
  folders.WriteManifest({{"ui/view/loadingview.asset", {}}});
  fs::create_directories(folders.data() / "packages");
  // Moved, not copied: the packaged folder no longer has a root bundle, so the second run can
  // succeed only through the override folder.
  fs::rename(folders.content() / "streamingassets", folders.data() / "packages" / "streamingassets");
  engine::BundleWriter loading("ui/view/loadingview.asset");
  ASSERT_TRUE(loading.AddAsset("LoadingUIRoot", engine::AssetType::Template, test::TemplateJson("LoadingUIRoot")));
  ASSERT_TRUE(loading.Write((folders.data() / "gameres" / "ui/view/loadingview.asset").string()));
  out = RunLauncher(args);
  EXPECT_EQ(out.find("streamingassets"), std::string::npos) << out;
  EXPECT_EQ(out.find("loadingview.asset"), std::string::npos) << out;
  EXPECT_EQ(out.find("the file is not in asset bundle:UI/View/LoadingView/LoadingUIRoot"), std::string::npos) << out;
}

}  // namespace
