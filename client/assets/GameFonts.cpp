/*
 * Loads the two packaged fonts and installs each on its own, so one missing font does not hold
 * back the other.
 */
#include "client/assets/GameFonts.h"

#include <string>

#include "client/assets/UResources.h"
#include "engine/assets/FontAsset.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace tesmaru {

bool GameFonts::Install() {
  auto main = UResources::LoadFromAB<engine::FontAsset>(kMainFontPath);
  auto latin = UResources::LoadFromAB<engine::FontAsset>(kLatinFontPath);
  if (latin && latin->font()) {
    engine::Font::SetSharedFallbacks({latin->font()});
  } else {
    engine::Log::Warning("no packaged Latin font at " + std::string(kLatinFontPath));
  }
  if (main && main->font()) {
    engine::Text::SetDefaultFont(main->font());
  } else {
    engine::Log::Warning("no packaged text font at " + std::string(kMainFontPath));
  }
  // With only the Latin font present, the fallback is set and the result is still false.
  return main && main->font() && latin && latin->font();
}

}  // namespace tesmaru
