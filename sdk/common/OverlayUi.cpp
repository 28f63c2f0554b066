/*
 * Assembles overlay screens from engine objects and components. Rect and Stretch create the placed
 * objects, Panel adds an image to an existing one, and Label and MakeButton build on these. The
 * returned pointers are for further set-up, and parents must be non-null because their transform
 * is read at once.
 */
#include "sdk/common/OverlayUi.h"

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sdk {

using engine::GameObject;
using engine::Vec2;

GameObject* OverlayUi::CreateCanvas(const std::string& name, int sortingOrder) {
  GameObject* root = GameObject::Create(name);
  root->transform()->SetIsRect(true);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = sortingOrder;
  // The canvas is created without a parent, so it is a root object and its whole subtree is kept
  // along with it.
  engine::Object::DontDestroyOnLoad(root);
  return root;
}

// Both anchors sit on one point, so the size delta is the rect's actual size and the position is
// the offset between matching points of parent and rect. With anchor {1, 1} and position {-20,
// -20}, the top-right corner lies 20 units in from the parent's.
GameObject* OverlayUi::Rect(const std::string& name, GameObject* parent, Vec2 size, Vec2 position, Vec2 anchor) {
  GameObject* go = GameObject::Create(name, parent->transform());
  engine::Transform* t = go->transform();
  t->SetIsRect(true);
  t->SetAnchorMin(anchor);
  t->SetAnchorMax(anchor);
  t->SetPivot(anchor);
  t->SetSizeDelta(size);
  t->SetAnchoredPosition(position);
  return go;
}

GameObject* OverlayUi::Stretch(const std::string& name, GameObject* parent) {
  GameObject* go = GameObject::Create(name, parent->transform());
  engine::Transform* t = go->transform();
  t->SetIsRect(true);
  t->SetAnchorMin({0.0f, 0.0f});
  t->SetAnchorMax({1.0f, 1.0f});
  t->SetPivot({0.5f, 0.5f});
  // With the anchors on opposite corners, the size delta is added to the parent's size, so zero
  // makes the rect match it and follow its resizing.
  t->SetSizeDelta({0.0f, 0.0f});
  t->SetAnchoredPosition({0.0f, 0.0f});
  return go;
}

engine::Image* OverlayUi::Panel(GameObject* go, engine::Color color, bool blocks) {
  auto* image = go->AddComponent<engine::Image>();
  image->color = color;
  image->raycastTarget = blocks;
  return image;
}

engine::Text* OverlayUi::Label(const std::string& name, GameObject* parent, const std::string& text, int fontSize,
                               engine::Color color, Vec2 size, Vec2 position, engine::TextAnchor alignment,
                               Vec2 anchor) {
  GameObject* go = Rect(name, parent, size, position, anchor);
  auto* label = go->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = alignment;
  // The caption lies over its button, so it must let the pointer through to the image beneath.
  label->raycastTarget = false;
  // A line a little taller than its box is still drawn, not dropped (a title sized to its
  // strip would otherwise vanish with some fonts).
  label->verticalOverflow = engine::VerticalWrapMode::Overflow;
  return label;
}

engine::Button* OverlayUi::MakeButton(const std::string& name, GameObject* parent, const std::string& caption,
                                      engine::Color color, Vec2 size, Vec2 position, std::function<void()> onClick,
                                      Vec2 anchor) {
  GameObject* go = Rect(name, parent, size, position, anchor);
  Panel(go, color, true);
  auto* button = go->AddComponent<engine::Button>();
  button->AddListener(engine::Action::FromCallable(std::move(onClick), name));
  // The font size follows the button height and is cut to a whole number: a height of 60 gives
  // 25.2, so 25.
  Label("Label", go, caption, static_cast<int>(size.y * 0.42f), engine::Color::White(), size);
  return button;
}

}  // namespace sdk
