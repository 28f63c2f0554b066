/*
 * Collects named assets in memory and writes them as a zip archive with a "bundle.json" catalog,
 * the layout Bundle reads. The Add methods check names and file formats and store the bytes;
 * WriteZip then builds the catalog and the archive from what was stored. Write puts the result at
 * a path by way of a temporary file, and WriteToMemory returns it as bytes.
 */
#include "engine/assets/BundleWriter.h"

#include <unistd.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

constexpr std::uint8_t kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The size test comes first so that memcmp never reads past a short input.
bool StartsWith(const std::vector<std::uint8_t>& bytes, const void* magic, std::size_t n) {
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

bool IsPng(const std::vector<std::uint8_t>& b) { return StartsWith(b, kPngMagic, 8); }
bool IsOgg(const std::vector<std::uint8_t>& b) { return StartsWith(b, "OggS", 4); }
// Bytes 4 to 7 hold the RIFF chunk size, which varies, so only the tags on either side are
// compared.
bool IsWav(const std::vector<std::uint8_t>& b) {
  return b.size() >= 12 && StartsWith(b, "RIFF", 4) && std::memcmp(b.data() + 8, "WAVE", 4) == 0;
}
// Parses without exceptions and looks at syntax only; whether the content suits its asset type is
// not checked. Empty input is not JSON.
bool IsJson(const std::vector<std::uint8_t>& b) {
  return !nlohmann::json::parse(b.begin(), b.end(), nullptr, false).is_discarded();
}

// 1980-01-01 00:00:00, the earliest time a zip entry can carry.
constexpr zip_uint16_t kDosTime = 0;
// Zip dates pack the years since 1980 from bit 9, the month from bit 5 and the day in the low
// bits: 0, 1 and 1 give 33. A fixed date keeps the time of writing out of the archive.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
// Zip keeps the Unix mode in the upper 16 bits of the external attributes: a regular file,
// rw-r--r--.
constexpr zip_uint32_t kUnixFileMode = 0100644u << 16;

}  // namespace

BundleWriter::BundleWriter(std::string bundlePath) : m_bundlePath(std::move(bundlePath)) {}

// The checks shared by both kinds of add. A name becomes part of an entry path, and without a '/'
// it stays directly below "assets/".
bool BundleWriter::Accept(const std::string& name, std::string* error) const {
  auto fail = [&](const std::string& why) {
    if (error) *error = "bundle " + m_bundlePath + ": " + why;
    return false;
  };
  if (name.empty()) return fail("empty asset name");
  if (name.find('/') != std::string::npos) return fail("asset name \"" + name + "\" has a '/'");
  if (m_assets.count(name)) return fail("asset \"" + name + "\" added twice");
  return true;
}

// Everything is checked before the maps are touched, so a refused asset leaves the writer as it
// was. Font and text bytes are taken without looking at them. The extension chosen here also
// decides in WriteZip whether the entry is compressed.
bool BundleWriter::AddAsset(const std::string& name, AssetType type,
                            std::vector<std::uint8_t> bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "bundle " + m_bundlePath + ", asset \"" + name + "\": " + why;
    return false;
  };
  if (!Accept(name, error)) return false;
  std::string ext;
  switch (type) {
    case AssetType::Template:
    case AssetType::Manifest:
      if (!IsJson(bytes)) return fail("not valid JSON");
      ext = ".json";
      break;
    case AssetType::Texture:
      if (!IsPng(bytes)) return fail("not a PNG file");
      ext = ".png";
      break;
    case AssetType::Audio:
      if (IsWav(bytes)) {
        ext = ".wav";
      } else if (IsOgg(bytes)) {
        ext = ".ogg";
      } else {
        return fail("neither a WAV nor an Ogg file");
      }
      break;
    case AssetType::Font:
      ext = ".ttf";
      break;
    case AssetType::Text:
      ext = ".bytes";
      break;
    case AssetType::Atlas:
      return fail("atlases are added with AddAtlas");
  }
  std::string file = "assets/" + name + ext;
  m_assets[name] = Entry{type, file, {}};
  m_files[file] = std::move(bytes);
  return true;
}

bool BundleWriter::AddAsset(const std::string& name, AssetType type, std::string_view bytes,
                            std::string* error) {
  return AddAsset(name, type, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
}

// One asset with two files: "icons" is stored as "assets/icons.atlas.json" and "assets/icons.png",
// and its catalog entry names both.
bool BundleWriter::AddAtlas(const std::string& name, std::string_view spritesJson,
                            std::vector<std::uint8_t> png, std::string* error) {
  if (!Accept(name, error)) return false;
  std::vector<std::uint8_t> json(spritesJson.begin(), spritesJson.end());
  auto fail = [&](const std::string& why) {
    if (error) *error = "bundle " + m_bundlePath + ", atlas \"" + name + "\": " + why;
    return false;
  };
  if (!IsJson(json)) return fail("sprite list is not valid JSON");
  if (!IsPng(png)) return fail("image is not a PNG file");
  std::string file = "assets/" + name + ".atlas.json";
  std::string image = "assets/" + name + ".png";
  m_assets[name] = Entry{AssetType::Atlas, file, image};
  m_files[file] = std::move(json);
  m_files[image] = std::move(png);
  return true;
}

bool BundleWriter::WriteZip(const std::string& path, std::string* error) const {
  int code = 0;
  // ZIP_TRUNCATE ignores the contents of a file already at this path, so old entries do not carry
  // over.
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    // The text belongs to `ze`, so it is copied into `error` before zip_error_fini releases it.
    if (error) *error = "cannot create " + path + ": " + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return false;
  }

  nlohmann::ordered_json catalog;
  catalog["format"] = 1;
  catalog["bundle"] = m_bundlePath;
  nlohmann::ordered_json assets = nlohmann::ordered_json::array();
  for (const auto& [name, entry] : m_assets) {
    nlohmann::ordered_json a;
    a["name"] = name;
    a["type"] = std::string(AssetTypeName(entry.type));
    a["file"] = entry.file;
    // Only atlases have an image; for other types the key is left out.
    if (!entry.image.empty()) a["image"] = entry.image;
    assets.push_back(std::move(a));
  }
  catalog["assets"] = std::move(assets);
  const std::string catalogText = catalog.dump(2) + "\n";

  // Sorted by path, which fixes the order of the entries in the archive. The map holds pointers
  // only, so m_files and catalogText must stay unchanged until zip_close.
  std::map<std::string, std::pair<const void*, std::size_t>> entries;
  for (const auto& [file, bytes] : m_files) entries[file] = {bytes.data(), bytes.size()};
  entries["bundle.json"] = {catalogText.data(), catalogText.size()};

  // The message is taken before zip_discard, which frees the handle it comes from.
  auto abandon = [&](const std::string& why) {
    if (error) *error = "cannot write " + path + ": " + why + ": " + zip_strerror(zip);
    zip_discard(zip);
    return false;
  };
  for (const auto& [file, data] : entries) {
    // The final 0 tells libzip not to free the buffer. It does not copy the data either, but reads
    // it during zip_close.
    zip_source_t* source = zip_source_buffer(zip, data.first, data.second, 0);
    if (!source) return abandon(file);
    zip_int64_t index = zip_file_add(zip, file.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // A successful zip_file_add takes over the source, so it is freed by hand only when the add
      // failed.
      zip_source_free(source);
      return abandon(file);
    }
    // Already compressed (images, sounds), or used in place from the file (fonts).
    const bool stored = file.ends_with(".png") || file.ends_with(".ogg") || file.ends_with(".ttf");
    const auto i = static_cast<zip_uint64_t>(index);
    // Storing fonts uncompressed is what lets Bundle::Decode use them in place through
    // StoredSlice. Everything else, WAV sounds included, is deflated at level 9.
    if (zip_set_file_compression(zip, i, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 stored ? 0 : 9) != 0 ||
        zip_file_set_dostime(zip, i, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(zip, i, 0, ZIP_OPSYS_UNIX, kUnixFileMode) != 0) {
      return abandon(file);
    }
  }
  // The archive is written here, so disk errors show up at this point. A failed close leaves the
  // handle open, and abandon then discards it.
  if (zip_close(zip) != 0) return abandon("closing");
  return true;
}

// Builds the archive beside the target and renames it into place, so a failed write leaves an
// existing bundle untouched. Sharing the target's directory keeps the rename within one
// filesystem, and the process id keeps two processes from using the same temporary name.
bool BundleWriter::Write(const std::string& filePath, std::string* error) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(filePath);
  // The result is not checked here; if the directory is missing, WriteZip fails and reports it.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = filePath + ".tmp" + std::to_string(::getpid());
  fs::remove(temp, ec);
  if (!WriteZip(temp, error)) {
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, target, ec);
  if (ec) {
    // The message is built before the clean-up, because fs::remove overwrites `ec`.
    if (error) *error = "cannot move " + temp + " to " + filePath + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// Goes through a temporary file because WriteZip writes to a path. The process id and this
// object's address keep different writers apart. An empty result means failure, with the reason in
// `error` when WriteZip failed.
std::vector<std::uint8_t> BundleWriter::WriteToMemory(std::string* error) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec) /
                        ("tesmaru-bundle-" + std::to_string(::getpid()) + "-" +
                         std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".zip");
  std::vector<std::uint8_t> bytes;
  if (!WriteZip(temp.string(), error)) return bytes;
  std::ifstream in(temp, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  in.close();
  fs::remove(temp, ec);
  return bytes;
}

}  // namespace engine
