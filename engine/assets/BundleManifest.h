#pragma once
// The root bundle's list of every bundle with its full (transitive) dependency list, in the
// order the dependencies are to be opened.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class BundleManifest : public Asset {
 public:
  static constexpr std::string_view kAssetName = "assetbundlemanifest";

  explicit BundleManifest(std::map<std::string, std::vector<std::string>> bundles,
                          std::string name = std::string(kAssetName));

  // Reads the manifest JSON; none (and `error` set) when it is malformed or names a bundle
  // path that would leave the content folder (absolute, "..", ".", empty segments).
  static std::shared_ptr<BundleManifest> Parse(std::string_view json, std::string* error);

  // Builds the transitive lists from each bundle's direct dependencies. Every bundle named
  // as a dependency must be a key too. A cycle, or a bundle depending on itself, is an
  // error. Lists are ordered so that each bundle follows everything it depends on;
  // siblings are visited in name order, so the result does not depend on input order.
  static std::shared_ptr<BundleManifest> FromDirectDependencies(
      const std::map<std::string, std::vector<std::string>>& direct, std::string* error);

  // The full dependency list of `bundle` (looked up in lower case); empty when unknown.
  const std::vector<std::string>& GetAllDependencies(std::string_view bundle) const;
  std::vector<std::string> GetAllAssetBundles() const;
  bool Contains(std::string_view bundle) const;

  // The manifest as JSON, byte-for-byte the same for the same content.
  std::string ToJson() const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> m_bundles;
};

}  // namespace engine
