#pragma once
// Chooses the front end once, at start: a window (SDL2) or headless (software renderer,
// no window, no OS events). Both come with the UI system attached, so nothing above the
// engine can tell which one runs.
#include <memory>
#include <string>

#include "engine/app/FrontEnd.h"

namespace engine {

struct FrontEndOptions {
  bool headless = false;
  // Window size in screen points (portrait by default); the canvas is letterboxed into it.
  int windowWidth = 540;
  int windowHeight = 960;
  std::string title = "Tesmaru";
  bool vsync = true;
  // The window draws only frames whose picture changed; false draws every frame.
  bool redrawOnChange = true;
  // Headless output size in pixels; the reference resolution by default.
  int headlessWidth = 1080;
  int headlessHeight = 1920;
  // Headless front ends draw only frames with a pending screenshot unless this is set.
  bool drawEveryFrame = false;
};

// Null (with the reason logged) when the window cannot be opened, e.g. without a display.
std::unique_ptr<FrontEnd> CreateFrontEnd(const FrontEndOptions& options);

}  // namespace engine
