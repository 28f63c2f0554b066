/*
 * Opens zip archives through libzip, from memory or from a file, and hands out entries by name.
 * Both factories return an object whose libzip handle is already open, so the other methods use it
 * without a check. Read unpacks an entry into a new buffer, while StoredSlice parses the zip
 * headers itself to find where an uncompressed entry lies in the file. A non-empty path marks an
 * archive as file-backed, and StoredSlice depends on that.
 */
#include "engine/assets/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstring>

#include "engine/core/FileSlice.h"

namespace engine {

namespace {

std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
// Each byte is widened before its shift, since a top byte of 0x80 or more would not fit a signed
// int after << 24. The bytes 50 4b 05 06 give 0x06054b50.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Fills the whole range or fails. pread may return fewer bytes than asked, so the loop continues
// from where the last call stopped; 0 means the file ended early and counts as failure.
bool ReadAt(int fd, std::uint64_t offset, std::size_t size, std::uint8_t* out) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

// zip_discard closes the handle without writing anything. It runs before the members are
// destroyed, so a buffer in m_bytes outlives the libzip source that points into it.
ZipArchive::~ZipArchive() {
  if (m_zip) zip_discard(m_zip);
}

std::unique_ptr<ZipArchive> ZipArchive::FromBytes(std::vector<std::uint8_t> bytes,
                                                  std::string* error) {
  std::unique_ptr<ZipArchive> archive(new ZipArchive());
  archive->m_bytes = std::move(bytes);
  zip_error_t ze;
  zip_error_init(&ze);
  // libzip neither copies nor frees this buffer (the 0 argument), so m_bytes must be in its final
  // place before this call and must not be resized while the archive is open.
  zip_source_t* source = zip_source_buffer_create(archive->m_bytes.data(),
                                                  archive->m_bytes.size(), 0, &ze);
  if (source) {
    // On success the archive takes over the source; on failure it still belongs to the caller and
    // has to be freed here.
    archive->m_zip = zip_open_from_source(source, ZIP_RDONLY, &ze);
    if (!archive->m_zip) zip_source_free(source);
  }
  if (!archive->m_zip) {
    // The message text belongs to the error object, so it is copied out before zip_error_fini.
    if (error) *error = std::string("not a zip archive: ") + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return nullptr;
  }
  zip_error_fini(&ze);
  return archive;
}

std::unique_ptr<ZipArchive> ZipArchive::OpenFile(const std::string& path, std::string* error) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    if (error) {
      *error = code == ZIP_ER_NOENT || code == ZIP_ER_OPEN ? std::string("no such file")
                                                           : std::string("not a zip archive: ") + zip_error_strerror(&ze);
    }
    zip_error_fini(&ze);
    return nullptr;
  }
  std::unique_ptr<ZipArchive> archive(new ZipArchive());
  archive->m_zip = z;
  archive->m_path = path;
  return archive;
}

std::shared_ptr<const FileSlice> ZipArchive::StoredSlice(const std::string& entry) const {
  // An archive made by FromBytes has no path, and so no file to point into.
  if (m_path.empty()) return nullptr;
  zip_int64_t index = zip_name_locate(m_zip, entry.c_str(), ZIP_FL_ENC_GUESS);
  if (index < 0) return nullptr;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) return nullptr;
  // libzip flags which stat fields it filled in; a size or method without its flag must not be
  // relied on.
  const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
  if ((st.valid & needed) != needed || st.comp_method != ZIP_CM_STORE || st.size != st.comp_size ||
      st.size == 0 || st.size > kMaxEntryBytes ||
      ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE))
    return nullptr;
  // libzip keeps its own file handle private, so the raw headers are read through a second
  // descriptor, which Closer shuts on every return below.
  const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat fileStat;
  if (::fstat(fd, &fileStat) != 0) return nullptr;
  const std::uint64_t fileSize = static_cast<std::uint64_t>(fileStat.st_size);

  // libzip does not tell where an entry's data starts: find its local header through the
  // central directory (end record in the last 64 KiB + 22 bytes of the file).
  const std::uint64_t tail = std::min<std::uint64_t>(fileSize, 65536 + 22);
  std::vector<std::uint8_t> end(tail);
  if (tail < 22 || !ReadAt(fd, fileSize - tail, tail, end.data())) return nullptr;
  std::int64_t eocd = -1;
  // The end record is at least 22 bytes, so the scan starts that far from the end and moves back
  // over a possible archive comment. In a 1000-byte file without a comment, i starts at 978 and
  // matches at once.
  for (std::int64_t i = static_cast<std::int64_t>(tail) - 22; i >= 0; --i) {
    if (Le32(&end[static_cast<std::size_t>(i)]) == 0x06054b50u) {
      eocd = i;
      break;
    }
  }
  if (eocd < 0) return nullptr;
  const std::uint8_t* e = &end[static_cast<std::size_t>(eocd)];
  // Both values are 32-bit fields held in 64 bits, so their sum in the check below cannot wrap.
  const std::uint64_t dirSize = Le32(e + 12), dirOffset = Le32(e + 16);
  if (dirOffset == 0xffffffffu || dirOffset + dirSize > fileSize) return nullptr;  // zip64: not read in place
  std::vector<std::uint8_t> dir(static_cast<std::size_t>(dirSize));
  if (!ReadAt(fd, dirOffset, dir.size(), dir.data())) return nullptr;
  std::optional<std::uint64_t> localOffset;
  // A directory record is 46 fixed bytes followed by name, extra field and comment. With a 10-byte
  // name and nothing else, the next record starts 56 bytes on.
  for (std::size_t p = 0; p + 46 <= dir.size();) {
    const std::uint8_t* c = &dir[p];
    if (Le32(c) != 0x02014b50u) return nullptr;
    const std::size_t nameLen = Le16(c + 28), extraLen = Le16(c + 30), commentLen = Le16(c + 32);
    if (p + 46 + nameLen > dir.size()) return nullptr;
    if (nameLen == entry.size() && std::memcmp(c + 46, entry.data(), nameLen) == 0) {
      // The raw record must agree with what libzip reported: method 0 (stored) and the same size
      // both compressed and uncompressed.
      if (Le16(c + 10) != 0 || Le32(c + 20) != st.size || Le32(c + 24) != st.size) return nullptr;
      localOffset = Le32(c + 42);
      break;
    }
    p += 46 + nameLen + extraLen + commentLen;
  }
  if (!localOffset) return nullptr;
  std::uint8_t local[30];
  if (!ReadAt(fd, *localOffset, sizeof local, local) || Le32(local) != 0x04034b50u || Le16(local + 8) != 0)
    return nullptr;
  // The local header has its own name and extra lengths, and the extra length may differ from the
  // directory's, so these are the ones to add. A header at 1000 with a 12-byte name and 20 extra
  // bytes puts the data at 1062.
  const std::uint64_t dataOffset = *localOffset + 30 + Le16(local + 26) + Le16(local + 28);
  if (dataOffset + st.size > fileSize) return nullptr;

  return FileSlice::Open(m_path, dataOffset, st.size);
}

bool ZipArchive::Contains(const std::string& entry) const {
  return zip_name_locate(m_zip, entry.c_str(), ZIP_FL_ENC_GUESS) >= 0;
}

std::optional<std::vector<std::uint8_t>> ZipArchive::Read(const std::string& entry,
                                                          std::string* error) const {
  zip_int64_t index = zip_name_locate(m_zip, entry.c_str(), ZIP_FL_ENC_GUESS);
  if (index < 0) {
    if (error) *error = "no entry " + entry;
    return std::nullopt;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
      !(st.valid & ZIP_STAT_SIZE)) {
    if (error) *error = "cannot stat entry " + entry;
    return std::nullopt;
  }
  // The size comes from the archive itself; a damaged or hostile file must not make us
  // allocate gigabytes.
  if (st.size > kMaxEntryBytes) {
    if (error) *error = "entry " + entry + " is too large (" + std::to_string(st.size) + " bytes)";
    return std::nullopt;
  }
  zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
  if (!file) {
    if (error) *error = "cannot open entry " + entry + ": " + zip_strerror(m_zip);
    return std::nullopt;
  }
  std::vector<std::uint8_t> out(static_cast<std::size_t>(st.size));
  // An empty entry has nothing to read and succeeds with an empty vector, which differs from the
  // nullopt of a failure.
  zip_int64_t got = out.empty() ? 0 : zip_fread(file, out.data(), out.size());
  // A short or failed read means a damaged entry (a bad CRC is reported here too).
  const bool ok = got == static_cast<zip_int64_t>(out.size());
  // The error text belongs to the open entry, so it is fetched before zip_fclose.
  if (!ok && error) *error = "cannot read entry " + entry + ": " + zip_file_strerror(file);
  zip_fclose(file);
  if (!ok) return std::nullopt;
  return out;
}

std::vector<std::string> ZipArchive::EntryNames() const {
  std::vector<std::string> names;
  zip_int64_t n = zip_get_num_entries(m_zip, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), 0);
    // Names come in archive index order; an index for which libzip gives no name is skipped, so
    // the list can be shorter than the entry count.
    if (name) names.emplace_back(name);
  }
  return names;
}

}  // namespace engine
