#pragma once
// Writes <dir>/<Name>.png the first time each view, notice window, login panel or the
// loading screen is shown (Name is its object's name, the template's; a view once no
// request is on its way), and final.png on request. Used by the bot and by plain runs with --screenshot-dir.
#include <set>
#include <string>

namespace engine {
class Engine;
}

namespace tesmaru::launcher {

class ScreenshotRecorder {
 public:
  explicit ScreenshotRecorder(std::string dir);

  // Looks for newly shown windows; call once per frame.
  void Frame();
  // Plugs Frame into the engine's late-update phase.
  void AttachTo(engine::Engine& engine);
  // Asks for final.png, written at the end of the next drawn frame.
  void CaptureFinal();

 private:
  void Shot(const std::string& name);

  std::string m_dir;
  std::set<std::string> m_shot;
};

}  // namespace tesmaru::launcher
