/*
 * Builds either the headless or the windowed front end from the options and gives both the same
 * attach hook. The choice is hidden behind the returned FrontEnd pointer.
 */
#include "engine/app/FrontEndFactory.h"

#include "engine/render/headless/HeadlessFrontEnd.h"
#include "engine/render/sdl/SdlFrontEnd.h"
#include "engine/ui/UiSystem.h"

namespace engine {

std::unique_ptr<FrontEnd> CreateFrontEnd(const FrontEndOptions& options) {
  std::unique_ptr<DisplayFrontEnd> frontEnd;
  if (options.headless) {
    auto headless = std::make_unique<HeadlessFrontEnd>(options.headlessWidth, options.headlessHeight);
    headless->SetDrawEveryFrame(options.drawEveryFrame);
    frontEnd = std::move(headless);
  } else {
    SdlFrontEnd::Options window;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    window.title = options.title;
    window.vsync = options.vsync;
    window.redrawOnChange = options.redrawOnChange;
    auto sdl = std::make_unique<SdlFrontEnd>(window);
    // Returns before the hook is set, so the caller must check for null.
    if (!sdl->ok()) return nullptr;
    frontEnd = std::move(sdl);
  }
  // No engine exists yet at this point, so the UI installation is left as a hook that receives the
  // engine later.
  frontEnd->SetAttachHook([](Engine& engine) -> std::shared_ptr<void> { return UiSystem::Install(engine); });
  return frontEnd;
}

}  // namespace engine
