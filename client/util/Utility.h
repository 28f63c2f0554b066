#pragma once
// Static helpers shared by the game's views and managers: the MD5 text digest, item lists
// drawn from a template, scene-tree search and column lookup by name.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/config/ConfigDataBase.h"
#include "client/core/TypeName.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace tesmaru {

class Utility {
 public:
  // Makes one new instance of an item template as the last child of `parent`; e.g. a
  // lambda over engine::TemplateInstantiator::Instantiate with the view's template.
  using ItemTemplate = std::function<engine::GameObject*(engine::Transform* parent)>;

  // MD5 of the UTF-8 bytes of `txt` as 32 lower-case hex digits.
  static std::string GenerateMD5(std::string_view txt);

  // In the build with ads and with a banner id from the server: shows the banner (the
  // preloaded one when it is ready) or removes it; otherwise nothing.
  static void ShowBanner();
  static void HideBanner();

  // A new instance of `objItem` under `grid` with local position zero, scale one and no
  // rotation; none when the template made nothing.
  static engine::GameObject* DrawObj(engine::Transform* grid, const ItemTemplate& objItem);

  // Exactly `length` T for an item list under `parent`, all inactive: the T already below
  // `parent` (inactive ones included, in tree order) are reused first, missing ones are
  // made from `itemTemplate`. Every direct child of `parent` ends inactive; `parent`
  // itself is activated. The caller activates and fills the items it shows.
  template <typename T>
  static std::vector<T*> DrawItemPage(int length, engine::Transform* parent, const ItemTemplate& itemTemplate);

  // Depth-first search under `root` (root included) for a node called `name`. The flags
  // apply to the top level only: `withDisable` also searches below inactive children of
  // `root`, `isIgnoreCase` compares root's name without case; deeper levels always
  // include inactive nodes and compare exactly.
  static engine::Transform* FindTransform(engine::Transform* root, std::string_view name, bool withDisable,
                                          bool isIgnoreCase);

  // The value of the column `name` of a config row; empty for a column it lacks.
  static std::any GetFieldValue(const ConfigDataBase& src, std::string_view name) { return src.GetField(name); }
  // The same as T; none when the column is missing or holds another type.
  template <typename T>
  static std::optional<T> GetFieldValue(const ConfigDataBase& src, std::string_view name) {
    std::any value = src.GetField(name);
    if (const T* typed = std::any_cast<T>(&value)) return *typed;
    return std::nullopt;
  }
};

template <typename T>
std::vector<T*> Utility::DrawItemPage(int length, engine::Transform* parent, const ItemTemplate& itemTemplate) {
  std::vector<T*> items;
  if (!parent || length < 0) return items;
  const std::size_t wanted = static_cast<std::size_t>(length);
  for (int i = 0; i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(false);
  if (parent->childCount() > 0) {
    for (T* item : parent->gameObject()->template GetComponentsInChildren<T>(true)) {
      item->gameObject()->SetActive(false);
      if (items.size() < wanted) items.push_back(item);
    }
  }
  while (items.size() < wanted) {
    engine::GameObject* made = DrawObj(parent, itemTemplate);
    T* item = made ? made->template GetComponent<T>() : nullptr;
    if (!item) {
      engine::Log::Error("the item template has no " + TypeName<T>());
      if (made) made->SetActive(false);
      break;
    }
    made->SetActive(false);
    items.push_back(item);
  }
  parent->gameObject()->SetActive(true);
  return items;
}

}  // namespace tesmaru
