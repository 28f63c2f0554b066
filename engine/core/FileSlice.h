#pragma once
// A read-only range of an open file (an uncompressed entry inside an archive, or a whole
// file), read with pread where asked: nothing of it is loaded, copied or mapped until read.
// The descriptor closes with the last holder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class FileSlice {
 public:
  // Opens `path` read-only: the range [offset, offset + size), or the whole file when
  // `size` is 0. None when the file cannot be opened or the range leaves it.
  static std::shared_ptr<const FileSlice> Open(const std::string& path, std::uint64_t offset = 0,
                                               std::uint64_t size = 0);
  ~FileSlice();
  FileSlice(const FileSlice&) = delete;
  FileSlice& operator=(const FileSlice&) = delete;

  std::uint64_t size() const { return m_size; }
  // Reads up to `count` bytes at `at` within the range; how many were read (0 at the end
  // or on an error).
  std::size_t ReadAt(std::uint64_t at, void* out, std::size_t count) const;

 private:
  FileSlice(int fd, std::uint64_t offset, std::uint64_t size) : m_fd(fd), m_offset(offset), m_size(size) {}
  int m_fd;
  std::uint64_t m_offset;
  std::uint64_t m_size;
};

}  // namespace engine
