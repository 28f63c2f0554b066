#pragma once
// Screenshots of the game as drawn, for the launcher and the view layer: the frame being
// built is written as a PNG once it has been drawn. Works the same in a window and headless.
#include <string>

namespace engine {

class ScreenCapture {
 public:
  // False (and logged) when nothing draws in this process.
  static bool CaptureScreenshot(const std::string& path);
};

}  // namespace engine
