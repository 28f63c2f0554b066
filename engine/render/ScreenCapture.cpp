/*
 * Passes the path to the current front end as a request, so true means accepted, not that the file
 * exists yet.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Log.h"
#include "engine/render/DisplayFrontEnd.h"

namespace engine {

bool ScreenCapture::CaptureScreenshot(const std::string& path) {
  DisplayFrontEnd* frontEnd = DisplayFrontEnd::Current();
  if (!frontEnd) {
    Log::Error("Screenshot " + path + " failed: nothing is drawn");
    return false;
  }
  frontEnd->RequestScreenshot(path);
  return true;
}

}  // namespace engine
