#pragma once
// Builds the stand-in SDKs' own screens (advert overlays, the TapTap authorisation panel)
// from ordinary engine/ui widgets, so a player's pointer and the bot's scripted pointer
// reach their buttons the same way. Every object gets a fixed name; paths such as
// "AdOverlay/Video/SkipBtn" are part of the stand-ins' documented surface.
#include <functional>
#include <string>

#include "engine/core/Vec2.h"
#include "engine/render/Color.h"
#include "engine/render/TextAnchor.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace sdk {

class OverlayUi {
 public:
  // A root object with a canvas at `sortingOrder` that survives scene changes.
  static engine::GameObject* CreateCanvas(const std::string& name, int sortingOrder);
  // A rect object under `parent`, anchored (and pivoted) at `anchor` of its parent.
  static engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                                  engine::Vec2 position = {}, engine::Vec2 anchor = {0.5f, 0.5f});
  // A rect filling its parent.
  static engine::GameObject* Stretch(const std::string& name, engine::GameObject* parent);
  // A flat coloured rectangle; `blocks` makes it catch the pointer (a modal backdrop).
  static engine::Image* Panel(engine::GameObject* go, engine::Color color, bool blocks);
  static engine::Text* Label(const std::string& name, engine::GameObject* parent, const std::string& text,
                             int fontSize, engine::Color color, engine::Vec2 size, engine::Vec2 position = {},
                             engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                             engine::Vec2 anchor = {0.5f, 0.5f});
  // A coloured button with a centred caption; `onClick` runs on each click.
  static engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, const std::string& caption,
                                    engine::Color color, engine::Vec2 size, engine::Vec2 position,
                                    std::function<void()> onClick, engine::Vec2 anchor = {0.5f, 0.5f});
};

}  // namespace sdk
