#pragma once
// A read-only zip archive held in memory (libzip), read entry by entry.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct zip;

namespace engine {

class ZipArchive {
 public:
  // Entries larger than this (uncompressed) are refused.
  static constexpr std::uint64_t kMaxEntryBytes = 512ull * 1024 * 1024;

  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Takes the archive's bytes; none (with `error`) when they are not a zip archive.
  static std::unique_ptr<ZipArchive> FromBytes(std::vector<std::uint8_t> bytes,
                                               std::string* error);

  bool Contains(const std::string& entry) const;
  // The entry's uncompressed bytes; none when it is absent or cannot be read.
  std::optional<std::vector<std::uint8_t>> Read(const std::string& entry,
                                                std::string* error = nullptr) const;
  std::vector<std::string> EntryNames() const;

 private:
  ZipArchive() = default;
  std::vector<std::uint8_t> m_bytes;
  struct zip* m_zip = nullptr;
};

}  // namespace engine
