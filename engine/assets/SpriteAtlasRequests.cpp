/*
 * Keeps one process-wide handler that supplies atlases by tag, and calls it synchronously when an
 * atlas is requested. Registering replaces the previous handler and issues a new id, which is
 * needed to remove it.
 */
#include "engine/assets/SpriteAtlasRequests.h"

namespace engine {

namespace {
// An id of 0 means no handler is registered; next starts at 1 and only grows, so ids differ from
// it and from each other.
struct State {
  SpriteAtlasRequests::Handler handler;
  int id = 0;
  int next = 1;
};
State& Current() {
  static State state;
  return state;
}
}  // namespace

int SpriteAtlasRequests::Register(Handler handler) {
  State& s = Current();
  s.handler = std::move(handler);
  s.id = s.next++;
  return s.id;
}

void SpriteAtlasRequests::Unregister(int id) {
  State& s = Current();
  // A replaced owner cannot remove its successor: after registrations 1 and 2, Unregister(1) does
  // nothing.
  if (s.id != id) return;
  s.handler = nullptr;
  s.id = 0;
}

bool SpriteAtlasRequests::hasHandler() { return static_cast<bool>(Current().handler); }

std::shared_ptr<SpriteAtlasAsset> SpriteAtlasRequests::Request(std::string_view tag) {
  // Copied: the handler may unregister itself while it runs.
  Handler handler = Current().handler;
  if (!handler) return nullptr;
  std::shared_ptr<SpriteAtlasAsset> result;
  bool answered = false;
  handler(tag, [&](std::shared_ptr<SpriteAtlasAsset> atlas) {
    // Only the first answer counts, even if it is null.
    if (answered) return;
    answered = true;
    result = std::move(atlas);
  });
  return result;
}

}  // namespace engine
