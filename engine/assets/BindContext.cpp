/*
 * Resolves the text forms a template field can hold: "@path[:Type]" references to nodes and
 * components, asset paths, and "atlas|sprite" pairs. The static helpers only look at syntax; the
 * Find methods then consult the node map, the component registry or the resolver. Failures are
 * reported by a false or null return with a message in `error`, so nothing here logs.
 */
#include "engine/assets/BindContext.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SpriteAtlasRequests.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"

namespace engine {

// Strips the '@' and cuts at the last ':', so "@panel/title:Label" gives path "panel/title" and
// type "Label". Without a colon `type` is empty, and a bare "@" gives the empty path, which is the
// root. Both outputs are views into the caller's text and must not outlive it.
bool BindContext::SplitReference(std::string_view text, std::string_view& path,
                                 std::string_view& type, std::string& error) {
  if (text.empty() || text[0] != '@') {
    error = "\"" + std::string(text) + "\" is not a reference (\"@path\" or \"@path:Type\")";
    return false;
  }
  text.remove_prefix(1);
  const auto colon = text.rfind(':');
  path = text.substr(0, colon);
  type = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  if (colon != std::string_view::npos && type.empty()) {
    error = "\"@" + std::string(text) + "\" names no component type after ':'";
    return false;
  }
  return true;
}

// Needs text on both sides of the first '|': "ui|star" passes, while "ui|" fails because bar + 1
// (3) equals the size. Later bars belong to the sprite name.
bool BindContext::IsSpriteText(std::string_view text, std::string& error) {
  const auto bar = text.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == text.size()) {
    error = "\"" + std::string(text) + "\" is not \"atlas|sprite\"";
    return false;
  }
  return true;
}

bool BindContext::FindNode(std::string_view path, GameObject*& out, std::string& error) const {
  out = nullptr;
  auto it = m_nodes.find(path);
  if (it == m_nodes.end()) {
    error = "no node \"@" + std::string(path) + "\" in the template";
    return false;
  }
  // May be null on success, when a template is only being checked.
  out = it->second;
  return true;
}

bool BindContext::FindComponent(GameObject* node, std::string_view typeName, Component*& out,
                                std::string& error) const {
  out = nullptr;
  const ComponentRegistry::Type* type = m_registry.Find(typeName);
  if (!type) {
    error = "unknown component type \"" + std::string(typeName) + "\"";
    return false;
  }
  // The type name is validated before this exit, so a check without objects still reports unknown
  // types. `out` stays null although the result is true.
  if (!node) return true;
  for (std::size_t i = 0; i < node->componentCount(); ++i) {
    Component* c = node->GetComponentAt(i);
    if (c && type->isInstance(*c)) {
      out = c;
      return true;
    }
  }
  error = "no component \"" + std::string(typeName) + "\" on node \"" + node->name() + "\"";
  return false;
}

std::shared_ptr<Asset> BindContext::FindAsset(std::string_view assetPath, std::string& error) const {
  if (!m_resolver.asset) {
    error = "no asset lookup to find \"" + std::string(assetPath) + "\"";
    return nullptr;
  }
  auto asset = m_resolver.asset(assetPath);
  if (!asset) error = "no asset \"" + std::string(assetPath) + "\"";
  return asset;
}

std::shared_ptr<Sprite> BindContext::FindSprite(std::string_view text, std::string& error) const {
  if (!IsSpriteText(text, error)) return nullptr;
  const auto bar = text.find('|');
  const std::string_view tag = text.substr(0, bar);
  const std::string_view name = text.substr(bar + 1);
  // A resolver without an atlas lookup falls back to the shared SpriteAtlasRequests.
  auto atlas = m_resolver.atlas ? m_resolver.atlas(tag) : SpriteAtlasRequests::Request(tag);
  if (!atlas) {
    error = "no sprite atlas \"" + std::string(tag) + "\"";
    return nullptr;
  }
  auto sprite = atlas->GetSprite(name);
  if (!sprite) {
    error = "no sprite \"" + std::string(name) + "\" in atlas \"" + std::string(tag) + "\"";
  }
  return sprite;
}

}  // namespace engine
