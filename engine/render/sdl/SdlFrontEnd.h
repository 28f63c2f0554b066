#pragma once
// The window front end over SDL2: a resizable, high-DPI aware window (portrait 540 × 960 by
// default). It draws with SDL's GPU renderer (vsynced) when the machine has a GPU, and
// otherwise (no GPU device, or OpenGL only in software) with the engine's own software
// renderer, whose frame it copies into the window's surface; SDL_RENDER_DRIVER, when set,
// picks SDL's renderer by name ("software" being the engine's). Mouse and touch become pointer events in
// drawable pixels; text entry comes from SDL's text input (Ctrl+V pastes); closing the
// window asks the engine to quit. A frame is drawn and presented only when its picture
// changed, the window needs repainting or a screenshot is due; otherwise the window keeps
// showing the last one. In software only the part of the picture that changed is drawn
// again and sent to the window.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/render/DisplayFrontEnd.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/render/software/SoftwareRenderer.h"

namespace engine {

class SdlFrontEnd final : public DisplayFrontEnd {
 public:
  struct Options {
    int width = 540;
    int height = 960;
    std::string title = "Tesmaru";
    bool vsync = true;
    // False draws and presents every frame (to compare against).
    bool redrawOnChange = true;
  };
  explicit SdlFrontEnd(Options options);
  ~SdlFrontEnd() override;

  // False when no window could be opened (no display); the error is logged.
  bool ok() const { return m_renderer != nullptr || m_software != nullptr; }
  // Whether frames are drawn by the engine's software renderer (no GPU renderer).
  bool drawsInSoftware() const { return m_software != nullptr; }

  Renderer* renderer() override {
    if (m_software) return m_software.get();
    return m_renderer.get();
  }
  bool RedrawsOnChange() const override { return m_redrawOnChange; }
  bool WantsFrame() const override { return !m_redrawOnChange || m_frameInvalid || HasPendingScreenshots(); }
  void SetTextInputActive(bool active) override;

  void Attach(Engine& engine) override;
  void PollEvents() override;
  void BeginFrame() override;
  void Present() override;
  bool IsQuitRequested() const override { return m_quit; }
  Size WindowSize() const override;
  bool IsHeadless() const override { return false; }

 private:
  Vec2 ToScreen(int windowX, int windowY) const;
  // The window's size in drawable pixels.
  Size PixelSize() const;
  // Copies what the software renderer drew this frame into the window's surface.
  void ShowSoftwareFrame();

  SDL_Window* m_window = nullptr;
  std::unique_ptr<SdlRenderer> m_renderer;
  std::unique_ptr<SoftwareRenderer> m_software;
  Engine* m_engine = nullptr;
  bool m_quit = false;
  bool m_pointerDown = false;
  bool m_sdlStarted = false;
  bool m_redrawOnChange = true;
  bool m_drawing = false;
  bool m_surfaceErrorLogged = false;
};

}  // namespace engine
