#pragma once
// A template read from its JSON: a tree of nodes ready to be instantiated into scene
// objects (see TemplateInstantiator and docs/template-format.md).
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/assets/TemplateNode.h"

namespace engine {

class TemplateAsset : public Asset {
 public:
  TemplateAsset(std::string name, TemplateNode root)
      : Asset(std::move(name), AssetType::Template), m_root(std::move(root)) {}

  // None (with `error` naming the node path) when the JSON breaks the format.
  static std::shared_ptr<TemplateAsset> Parse(std::string name, std::string_view json,
                                              std::string* error = nullptr);

  // Reads a template from a loose file (scenes and built-in content kept outside bundles);
  // the asset is named after the file without its extension.
  static std::shared_ptr<TemplateAsset> ParseFile(const std::string& path,
                                                  std::string* error = nullptr);

  const TemplateNode& root() const { return m_root; }

 private:
  TemplateNode m_root;
};

}  // namespace engine
