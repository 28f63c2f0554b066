#pragma once
// Late-bound sprite atlases: when a template names a sprite "atlas|sprite" and its
// resolver has no atlas lookup of its own, the engine asks the registered handler for the
// atlas by tag. The game registers its handler while its entry object is enabled; with no
// handler, or when the handler passes none, the sprite is missing.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/assets/SpriteAtlasAsset.h"

namespace engine {

class SpriteAtlasRequests {
 public:
  using Callback = std::function<void(std::shared_ptr<SpriteAtlasAsset>)>;
  using Handler = std::function<void(std::string_view tag, const Callback& callback)>;

  // Replaces the handler; returns an id for Unregister.
  static int Register(Handler handler);
  // Removes the handler if `id` is still the registered one.
  static void Unregister(int id);
  static bool hasHandler();

  // Asks the handler for the atlas `tag`. The atlas it passes to the callback before
  // returning is the result; none when there is no handler or it answers later or never.
  static std::shared_ptr<SpriteAtlasAsset> Request(std::string_view tag);
};

}  // namespace engine
