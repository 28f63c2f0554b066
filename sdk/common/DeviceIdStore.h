#pragma once
// A random identifier made once per install and kept in a small owner-only file, so it is
// the same for every run on the same data folder. Without a path it is made afresh each
// time (and not kept).
#include <cstddef>
#include <string>

namespace sdk {

class DeviceIdStore {
 public:
  // The identifier in `path` when it holds one (hex, `hexChars` long); otherwise a new one
  // from the system's CSPRNG, written there (missing folders are created).
  static std::string ReadOrCreate(const std::string& path, std::size_t hexChars);
};

}  // namespace sdk
