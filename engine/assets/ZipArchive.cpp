#include "engine/assets/ZipArchive.h"

#include <zip.h>

namespace engine {

ZipArchive::~ZipArchive() {
  if (m_zip) zip_discard(m_zip);
}

std::unique_ptr<ZipArchive> ZipArchive::FromBytes(std::vector<std::uint8_t> bytes,
                                                  std::string* error) {
  std::unique_ptr<ZipArchive> archive(new ZipArchive());
  archive->m_bytes = std::move(bytes);
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* source = zip_source_buffer_create(archive->m_bytes.data(),
                                                  archive->m_bytes.size(), 0, &ze);
  if (source) {
    archive->m_zip = zip_open_from_source(source, ZIP_RDONLY, &ze);
    if (!archive->m_zip) zip_source_free(source);
  }
  if (!archive->m_zip) {
    if (error) *error = std::string("not a zip archive: ") + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return nullptr;
  }
  zip_error_fini(&ze);
  return archive;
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
  zip_int64_t got = out.empty() ? 0 : zip_fread(file, out.data(), out.size());
  // A short or failed read means a damaged entry (a bad CRC is reported here too).
  const bool ok = got == static_cast<zip_int64_t>(out.size());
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
    if (name) names.emplace_back(name);
  }
  return names;
}

}  // namespace engine
