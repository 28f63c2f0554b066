#pragma once
// Text assets as files under a directory: asset path P is the file <dir>/P.bytes.
#include <filesystem>

#include "client/config/ITextAssetProvider.h"

namespace tesmaru {

class DirectoryTextAssetProvider : public ITextAssetProvider {
 public:
  explicit DirectoryTextAssetProvider(std::filesystem::path dir) : m_dir(std::move(dir)) {}
  std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view assetPath) override;

 private:
  std::filesystem::path m_dir;
};

}  // namespace tesmaru
