#pragma once
// One open bundle in the loader's table, with the number of loads that went through it
// since the ageing pass last passed it over.
#include <cstdint>
#include <memory>

#include "engine/assets/Bundle.h"

namespace tesmaru {

class AssetBundleInfo {
 public:
  explicit AssetBundleInfo(std::shared_ptr<engine::Bundle> ab) : m_ab(std::move(ab)) {}

  const std::shared_ptr<engine::Bundle>& GetAssetBundle() const { return m_ab; }
  std::int32_t GetUseCount() const { return m_useCount; }
  void UseOnce() { ++m_useCount; }
  void UnUseOnce() { --m_useCount; }

 private:
  std::shared_ptr<engine::Bundle> m_ab;
  std::int32_t m_useCount = 0;
};

}  // namespace tesmaru
