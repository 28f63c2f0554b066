/*
 * Reads a whole asset file into memory, in binary mode so that no line ending is translated.
 */
#include "client/config/DirectoryTextAssetProvider.h"

#include <fstream>
#include <iterator>

namespace tesmaru {

std::optional<std::vector<std::uint8_t>> DirectoryTextAssetProvider::LoadBytes(std::string_view assetPath) {
  std::filesystem::path file = m_dir / (std::string(assetPath) + ".bytes");
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // An existing but empty file gives an empty vector, not none.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tesmaru
