#pragma once
// A read-only zip archive (libzip), read entry by entry: either held in memory, or read from
// its file as entries are asked for, so an open bundle costs its catalog, not its size.
// Entries stored without compression can be read in place, straight from the file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct zip;

namespace engine {

class FileSlice;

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
  // Opens the archive file and reads its directory; entries are read from the file when
  // asked for. None (with `error`) when it cannot be opened or is not a zip archive.
  static std::unique_ptr<ZipArchive> OpenFile(const std::string& path, std::string* error);

  bool Contains(const std::string& entry) const;
  // The entry's uncompressed bytes; none when it is absent or cannot be read.
  std::optional<std::vector<std::uint8_t>> Read(const std::string& entry,
                                                std::string* error = nullptr) const;
  std::vector<std::string> EntryNames() const;

  // An entry stored without compression, as a range of the archive's file to read from
  // where needed (nothing is read now). None when the archive is not a file, the entry is
  // compressed, or its headers do not add up.
  std::shared_ptr<const FileSlice> StoredSlice(const std::string& entry) const;

 private:
  ZipArchive() = default;
  std::vector<std::uint8_t> m_bytes;
  std::string m_path;
  struct zip* m_zip = nullptr;
};

}  // namespace engine
