#pragma once
// What the game may ask about the machine it runs on: memory, processor, graphics and
// model. Read from /proc and /sys (under a root folder that tests can point elsewhere);
// a value the system does not give falls back to a plain default, so a query never fails.
// The graphics facts come from whichever renderer the launcher started.
#include <string>

namespace platform {

class DeviceInfo {
 public:
  struct Graphics {
    std::string deviceName = "software";
    std::string api = "Software";
    std::string version;
    int memoryMB = 0;
    bool supportsInstancing = false;
  };

  int systemMemoryMB = 0;
  std::string processorType;
  int processorCount = 1;
  int processorFrequencyMHz = 0;  // 0 when the system does not say
  std::string deviceModel;
  Graphics graphics;

  // Reads the running machine.
  static DeviceInfo Query();
  // Reads proc/meminfo, proc/cpuinfo, sys/devices/... under `root` instead of "/".
  static DeviceInfo QueryFrom(const std::string& root);

  // Records the renderer's facts for every later query (process-wide).
  static void SetGraphics(Graphics graphics);
  static Graphics CurrentGraphics();

  static constexpr const char* kDefaultModel = "Linux PC";
};

}  // namespace platform
