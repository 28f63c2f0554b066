#pragma once
// Raw bytes shipped in a bundle (config tables and other text files).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class TextAsset : public Asset {
 public:
  TextAsset(std::string name, std::vector<std::uint8_t> bytes)
      : Asset(std::move(name), AssetType::Text), m_bytes(std::move(bytes)) {}

  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
  // The bytes read as UTF-8 text.
  std::string_view text() const {
    return {reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()};
  }

 protected:
  void ReleaseData() override {
    m_bytes.clear();
    m_bytes.shrink_to_fit();
  }

 private:
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace engine
