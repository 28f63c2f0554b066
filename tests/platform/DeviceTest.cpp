/*
 * Checks how DeviceInfo gathers memory, processor and model from the Linux /proc and /sys files.
 * The fixture builds a small file tree and passes its root to QueryFrom, which makes exact values
 * testable on any machine, while the last test queries the real system and checks only
 * plausibility. Graphics details take another path: SetGraphics stores them for later queries.
 */
#include "platform/device/DeviceInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using platform::DeviceInfo;

namespace {

// A fake root with the files the queries read.
class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("tesmaru-device-" + std::to_string(::getpid()));
    // Process ids are reused, so a directory left by an earlier run could hold files that the
    // missing-file test relies on not being there.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override {
    std::filesystem::remove_all(root);
    // Graphics details outlive the fixture object, so they are reset here; another test expects
    // the default name "software".
    DeviceInfo::SetGraphics({});
  }
  void Write(const std::string& rel, const std::string& text) {
    // The relative path must not begin with a slash, because joining an absolute path would
    // replace root and write outside the tree.
    const auto path = root / rel;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so a query right after it sees the
    // text.
    std::ofstream(path) << text;
  }
  std::filesystem::path root;
};

// Four processor entries, of which two have a model name and a speed. The speeds differ to show
// which one is used.
const char* kCpuInfo =
    "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n"
    "cpu MHz\t\t: 1800.004\n\n"
    "processor\t: 1\nmodel name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\ncpu MHz\t\t: 2100.000\n\n"
    "processor\t: 2\nprocessor\t: 3\n";

}  // namespace

TEST_F(DeviceFixture, ReadsMemoryProcessorAndModel) {
  Write("proc/meminfo", "MemTotal:        8052148 kB\nMemFree:          123456 kB\n");
  Write("proc/cpuinfo", kCpuInfo);
  Write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3400000\n");
  Write("sys/devices/virtual/dmi/id/product_name", "ThinkPad X1 Carbon 6th\n");
  const DeviceInfo info = DeviceInfo::QueryFrom(root.string());
  // 8052148 kB divided by 1024 is 7863.4, reported as 7863.
  EXPECT_EQ(info.systemMemoryMB, 7863);
  EXPECT_EQ(info.processorType, "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz");
  EXPECT_EQ(info.processorCount, 4);
  // The cpufreq file counts in kHz, so 3400000 becomes 3400, and it wins over the "cpu MHz" lines.
  EXPECT_EQ(info.processorFrequencyMHz, 3400);
  EXPECT_EQ(info.deviceModel, "ThinkPad X1 Carbon 6th");
  EXPECT_EQ(info.graphics.deviceName, "software");

  // Without that file the speed comes from the first "cpu MHz" line, 1800.004, and not from the
  // higher second one.
  std::filesystem::remove(root / "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  EXPECT_EQ(DeviceInfo::QueryFrom(root.string()).processorFrequencyMHz, 1800);
}

TEST_F(DeviceFixture, MissingOrPlaceholderValuesFallBack) {
  // With no files at all, memory, count and processor name must still be usable, while a frequency
  // of 0 means unknown.
  DeviceInfo bare = DeviceInfo::QueryFrom(root.string());
  EXPECT_EQ(bare.deviceModel, "Linux PC");
  EXPECT_GT(bare.systemMemoryMB, 0);
  EXPECT_GE(bare.processorCount, 1);
  EXPECT_FALSE(bare.processorType.empty());
  EXPECT_EQ(bare.processorFrequencyMHz, 0);

  // Firmware filler texts and a blank name count as no model, with or without a line break at the
  // end.
  for (const char* junk : {"To Be Filled By O.E.M.\n", "System Product Name", "  \n", "Default string"}) {
    Write("sys/devices/virtual/dmi/id/product_name", junk);
    EXPECT_EQ(DeviceInfo::QueryFrom(root.string()).deviceModel, "Linux PC") << junk;
  }
  // With no "model name" line, the "Hardware" line names the processor.
  Write("proc/cpuinfo", "processor\t: 0\nHardware\t: BCM2835\n");
  EXPECT_EQ(DeviceInfo::QueryFrom(root.string()).processorType, "BCM2835");
}

TEST_F(DeviceFixture, GraphicsComeFromTheRenderer) {
  DeviceInfo::SetGraphics({"llvmpipe (LLVM 15.0.6, 256 bits)", "OpenGLCore", "4.5 (Core Profile) Mesa 22.3.6", 2048, true});
  const DeviceInfo info = DeviceInfo::QueryFrom(root.string());
  EXPECT_EQ(info.graphics.deviceName, "llvmpipe (LLVM 15.0.6, 256 bits)");
  EXPECT_EQ(info.graphics.api, "OpenGLCore");
  EXPECT_EQ(info.graphics.memoryMB, 2048);
  EXPECT_TRUE(info.graphics.supportsInstancing);
}

TEST(Device, QueriesTheRunningMachine) {
  const DeviceInfo info = DeviceInfo::Query();
  EXPECT_GT(info.systemMemoryMB, 0);
  EXPECT_GE(info.processorCount, 1);
  EXPECT_FALSE(info.processorType.empty());
  EXPECT_FALSE(info.deviceModel.empty());
}
