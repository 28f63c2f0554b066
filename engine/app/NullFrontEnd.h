#pragma once
// A front end without window, input or drawing, for tests and tools. Its size is settable
// so that layout code has a surface to fit.
#include "engine/app/FrontEnd.h"

namespace engine {

class NullFrontEnd final : public FrontEnd {
 public:
  explicit NullFrontEnd(Size size = {1080, 1920}) : m_size(size) {}
  Size WindowSize() const override { return m_size; }
  void SetWindowSize(Size size) { m_size = size; }
  // For tests: makes IsQuitRequested true, as a window close would.
  void RequestQuit() { m_quit = true; }
  bool IsQuitRequested() const override { return m_quit; }

 private:
  Size m_size;
  bool m_quit = false;
};

}  // namespace engine
