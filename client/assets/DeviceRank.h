#pragma once
// How capable the machine is, as ranked by UPlatform::GetDeviceRank.
namespace tesmaru {

enum class DeviceRank { Low = 0, Mid = 1, High = 2 };

}  // namespace tesmaru
