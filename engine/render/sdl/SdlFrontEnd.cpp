#include "engine/render/sdl/SdlFrontEnd.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <cstring>

namespace engine {

namespace {

// A GPU SDL can draw with: a DRM device (Mesa, and NVIDIA's driver with modesetting) or
// NVIDIA's own device node. Without one, SDL's "accelerated" renderer is OpenGL drawn by
// Mesa in software (llvmpipe): a JIT, worker threads and about a hundred megabytes, and in
// this game's frames far more CPU than the engine's own renderer drawing only what changed.
bool HasGpuDevice() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", ec);
}

// Whether an OpenGL renderer SDL made is one of Mesa's software rasterisers (a machine with
// a DRM device but no GPU driver for it, or LIBGL_ALWAYS_SOFTWARE).
bool DrawsOpenGlInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const auto* name = getString ? reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */)) : nullptr;
  if (!name) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (std::strstr(name, software)) return true;
  return false;
}

}  // namespace

SdlFrontEnd::SdlFrontEnd(Options options) : m_redrawOnChange(options.redrawOnChange) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // A touch screen already reports touches as mouse events; keep one source of pointers.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Drawing in software, the frame goes into the window's own surface; left to itself SDL
  // would show that surface through an OpenGL texture, loading a GL driver (megabytes, and
  // a software GL on machines without one) just to copy pixels that X can take directly.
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
  // SDL_RENDER_DRIVER names SDL's renderer; without it, a machine with no GPU draws with the
  // engine's own renderer rather than with OpenGL run in software.
  const char* renderDriver = std::getenv("SDL_RENDER_DRIVER");
  const bool asked = renderDriver && *renderDriver;
  bool software = asked ? std::strcmp(renderDriver, "software") == 0 : !HasGpuDevice();
  if (software && !asked) Log::Info("No GPU device: drawing in software");
  if (!software) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (SDL_Renderer* renderer = SDL_CreateRenderer(m_window, -1, flags)) {
      if (!asked && DrawsOpenGlInSoftware(renderer)) {
        Log::Info("OpenGL runs in software here: drawing in software instead");
        SDL_DestroyRenderer(renderer);
      } else {
        m_renderer = std::make_unique<SdlRenderer>(renderer);
        m_renderer->SetPresentOnEnd(false);
      }
    } else {
      Log::Warning(std::string("No GPU renderer, drawing in software: ") + SDL_GetError());
    }
  }
  if (!m_renderer) {
    // The engine draws the frame itself and hands the window the pixels that changed.
    const Size size = PixelSize();
    m_software = std::make_unique<SoftwareRenderer>(size.width, size.height);
  }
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
  if (m_software) return {m_software->width(), m_software->height()};
  if (!m_renderer) return {};
  return {m_renderer->width(), m_renderer->height()};
}

FrontEnd::Size SdlFrontEnd::PixelSize() const {
  int w = 0, h = 0;
  if (m_window) SDL_GetWindowSizeInPixels(m_window, &w, &h);
  return {w, h};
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
            e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
          if (m_software) {
            const Size size = PixelSize();
            if (size.width > 0 && size.height > 0) m_software->Resize(size.width, size.height);
          }
          InvalidateFrame();
        }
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
  Renderer* r = renderer();
  m_drawing = r && WantsFrame();
  if (!m_drawing) return;
  const PixelRect* area = TakeInvalidArea();
  r->SetFrameArea(m_redrawOnChange ? area : nullptr);
  r->BeginFrame({0, 0, 0, 255});
}

void SdlFrontEnd::Present() {
  if (!m_drawing) return;
  m_drawing = false;
  renderer()->EndFrame();
  WritePendingScreenshots();
  if (m_software)
    ShowSoftwareFrame();
  else
    SDL_RenderPresent(m_renderer->sdl());
  m_frameInvalid = false;
  ++m_framesPresented;
}

void SdlFrontEnd::ShowSoftwareFrame() {
  SDL_Surface* surface = SDL_GetWindowSurface(m_window);
  if (!surface) {
    if (!m_surfaceErrorLogged) Log::Error(std::string("Cannot show the frame: ") + SDL_GetError());
    m_surfaceErrorLogged = true;
    return;
  }
  if (surface->w != m_software->width() || surface->h != m_software->height()) {
    // The window changed size since this frame began: draw it whole at the new size.
    m_software->Resize(surface->w, surface->h);
    InvalidateFrame();
    return;
  }
  const PixelRect area = m_software->lastFrameArea();
  if (area.width <= 0 || area.height <= 0 || m_software->pixels().empty()) return;
  const uint32_t* from = m_software->pixels().data() + static_cast<size_t>(area.y) * m_software->width() + area.x;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  uint8_t* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(area.y) * surface->pitch +
                static_cast<size_t>(area.x) * surface->format->BytesPerPixel;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
    for (int y = 0; y < area.height; ++y)
      std::memcpy(to + static_cast<size_t>(y) * surface->pitch, from + static_cast<size_t>(y) * m_software->width(),
                  static_cast<size_t>(area.width) * 4);
  } else {
    SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_ARGB8888, from, m_software->width() * 4, format, to,
                      surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  const SDL_Rect rect{area.x, area.y, area.width, area.height};
  SDL_UpdateWindowSurfaceRects(m_window, &rect, 1);
}

}  // namespace engine
