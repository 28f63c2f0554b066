#include "engine/render/sdl/SdlFrontEnd.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <cstring>

namespace engine {

SdlFrontEnd::SdlFrontEnd(Options options) : m_redrawOnChange(options.redrawOnChange) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A touch screen already reports touches as mouse events; keep one source of pointers.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The software renderer draws into the window's own surface; left to itself SDL would
  // show that surface through an OpenGL texture, loading a GL driver (megabytes, and a
  // software GL on machines without one) just to copy pixels that X can take directly.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Cannot start the video system: ") + SDL_GetError());
    return;
  }
  m_sdlStarted = true;
  // Without a display SDL falls back to drivers that draw nowhere; a window nobody can see
  // is no window, unless someone asked for that driver by name (tests do).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && !(requested && std::strcmp(requested, driver) == 0)) {
    Log::Error(std::string("Cannot open a window: no display (SDL chose the \"") + driver + "\" video driver)");
    return;
  }
  m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m_window) {
    Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowMinimumSize(m_window, 135, 240);
  Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(m_window, -1, flags);
  if (!renderer) {
    Log::Warning(std::string("No accelerated renderer, drawing in software: ") + SDL_GetError());
    renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
    return;
  }
  m_renderer = std::make_unique<SdlRenderer>(renderer);
  m_renderer->SetPresentOnEnd(false);
  SDL_StopTextInput();
}

SdlFrontEnd::~SdlFrontEnd() {
  m_renderer.reset();
  if (m_window) SDL_DestroyWindow(m_window);
  if (m_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlFrontEnd::Attach(Engine& engine) {
  m_engine = &engine;
  DisplayFrontEnd::Attach(engine);
}

FrontEnd::Size SdlFrontEnd::WindowSize() const {
  if (!m_renderer) return {};
  return {m_renderer->width(), m_renderer->height()};
}

Vec2 SdlFrontEnd::ToScreen(int windowX, int windowY) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(m_window, &ww, &wh);
  Size size = WindowSize();
  float sx = static_cast<float>(size.width) / static_cast<float>(ww > 0 ? ww : 1);
  float sy = static_cast<float>(size.height) / static_cast<float>(wh > 0 ? wh : 1);
  return {static_cast<float>(windowX) * sx, static_cast<float>(size.height) - static_cast<float>(windowY) * sy};
}

void SdlFrontEnd::SetTextInputActive(bool active) {
  if (active)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void SdlFrontEnd::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        m_quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) m_quit = true;
        // The window lost what it showed, or shows it at another size: paint it again.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
          InvalidateFrame();
        if (m_engine && e.window.event == SDL_WINDOWEVENT_MINIMIZED) m_engine->SetApplicationPaused(true);
        if (m_engine && e.window.event == SDL_WINDOWEVENT_RESTORED && m_engine->isApplicationPaused())
          m_engine->SetApplicationPaused(false);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (m_engine) m_engine->SetApplicationPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (m_engine) m_engine->SetApplicationPaused(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && !m_pointerDown) {
          m_pointerDown = true;
          m_input.Push(InputEvent::Down(ToScreen(e.button.x, e.button.y)));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && m_pointerDown) {
          m_pointerDown = false;
          m_input.Push(InputEvent::Up(ToScreen(e.button.x, e.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        // Many motions arrive per frame; only where the pointer ended up matters.
        m_input.PushMove(ToScreen(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        m_input.Push(InputEvent::Wheel(ToScreen(mx, my), {e.wheel.preciseX, e.wheel.preciseY}));
        break;
      }
      case SDL_TEXTINPUT:
        m_input.Push(InputEvent::TextInput(e.text.text));
        break;
      case SDL_KEYDOWN: {
        // Ctrl+V (Cmd+V) pastes the clipboard as typed text.
        if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) && SDL_HasClipboardText()) {
          if (char* clip = SDL_GetClipboardText()) {
            m_input.Push(InputEvent::TextInput(clip));
            SDL_free(clip);
          }
          break;
        }
        InputEvent::KeyCode key = InputEvent::KeyCode::None;
        switch (e.key.keysym.sym) {
          case SDLK_BACKSPACE: key = InputEvent::KeyCode::Backspace; break;
          case SDLK_DELETE: key = InputEvent::KeyCode::Delete; break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER: key = InputEvent::KeyCode::Return; break;
          case SDLK_ESCAPE:
          case SDLK_AC_BACK: key = InputEvent::KeyCode::Escape; break;
          case SDLK_LEFT: key = InputEvent::KeyCode::Left; break;
          case SDLK_RIGHT: key = InputEvent::KeyCode::Right; break;
          case SDLK_HOME: key = InputEvent::KeyCode::Home; break;
          case SDLK_END: key = InputEvent::KeyCode::End; break;
          default: break;
        }
        if (key != InputEvent::KeyCode::None) m_input.Push(InputEvent::KeyPress(key));
        break;
      }
      default:
        break;
    }
  }
}

void SdlFrontEnd::BeginFrame() {
  m_drawing = m_renderer && WantsFrame();
  if (m_drawing) m_renderer->BeginFrame({0, 0, 0, 255});
}

void SdlFrontEnd::Present() {
  if (!m_drawing) return;
  m_drawing = false;
  m_renderer->EndFrame();
  WritePendingScreenshots();
  SDL_RenderPresent(m_renderer->sdl());
  m_frameInvalid = false;
  ++m_framesPresented;
}

}  // namespace engine
