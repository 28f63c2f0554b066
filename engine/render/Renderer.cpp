/*
 * Saves the last drawn frame: ReadPixels fills an image, then PngCodec::WriteFile encodes it and
 * reports its own errors.
 */
#include "engine/render/Renderer.h"

namespace engine {

bool Renderer::SaveScreenshot(const std::string& path, std::string* error) {
  PngCodec::Image image;
  if (!ReadPixels(image)) {
    if (error) *error = "cannot read the frame back";
    return false;
  }
  return PngCodec::WriteFile(path, image, error);
}

}  // namespace engine
