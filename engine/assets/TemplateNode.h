#pragma once
// One node of a parsed template: an object's name, active flag, placement, components
// with their unbound field values, and children in sibling order.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {

struct TemplateNode {
  struct RectData {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 anchoredPosition{0.0f, 0.0f};
  };
  struct ComponentData {
    std::string type;
    nlohmann::json fields = nlohmann::json::object();
  };

  std::string name;
  bool active = true;
  Vec3 position;
  Vec3 rotation;
  Vec3 scale{1.0f, 1.0f, 1.0f};
  std::optional<RectData> rect;
  std::vector<ComponentData> components;
  std::vector<TemplateNode> children;

  // The child at a '/'-separated path below this node ("" is this node); first match among
  // siblings of one name.
  const TemplateNode* Find(std::string_view path) const;
};

}  // namespace engine
