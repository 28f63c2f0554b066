/*
 * Open checks that the range lies within a regular file, then hands the descriptor to the
 * FileSlice, which closes it. ReadAt clamps to the range and adds its offset.
 */
#include "engine/core/FileSlice.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace engine {

std::shared_ptr<const FileSlice> FileSlice::Open(const std::string& path, std::uint64_t offset, std::uint64_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);
  // With a 100-byte file and offset 40, size 0 becomes 60.
  if (size == 0 && offset <= fileSize) size = fileSize - offset;
  // Compared by subtraction, as offset + size could overflow; testing offset first keeps the
  // difference from wrapping.
  if (offset > fileSize || size > fileSize - offset) {
    ::close(fd);
    return nullptr;
  }
  return std::shared_ptr<const FileSlice>(new FileSlice(fd, offset, size));
}

FileSlice::~FileSlice() { ::close(m_fd); }

std::size_t FileSlice::ReadAt(std::uint64_t at, void* out, std::size_t count) const {
  if (at >= m_size) return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_size - at));
  std::size_t done = 0;
  // pread may return fewer bytes than asked, so it repeats until done.
  while (done < count) {
    const ssize_t got = ::pread(m_fd, static_cast<char*>(out) + done, count - done,
                                static_cast<off_t>(m_offset + at + done));
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace engine
