#pragma once
// A front end that draws and takes pointer and text input: the window and the headless
// software renderer. The UI system reaches the renderer and the raw input through it and
// never learns which one runs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/FrontEnd.h"
#include "engine/input/InputQueue.h"
#include "engine/render/Renderer.h"

namespace engine {

class DisplayFrontEnd : public FrontEnd {
 public:
  ~DisplayFrontEnd() override;

  // The front end drawing now, if any.
  static DisplayFrontEnd* Current();

  // Null when the front end has nothing to draw on (it failed to start).
  virtual Renderer* renderer() = 0;
  InputQueue& input() { return m_input; }
  // Whether this frame will be drawn; a headless front end draws only frames that are asked for.
  virtual bool WantsFrame() const { return true; }
  // Turns the platform's text entry (IME, on-screen keyboard) on while an input field edits.
  virtual void SetTextInputActive(bool active) { (void)active; }

  // Writes the next presented frame as a PNG at `path` (parent folders must exist).
  void RequestScreenshot(std::string path);
  bool HasPendingScreenshots() const { return !m_screenshots.empty(); }

  // Run once in Attach with the engine; the factory uses it to install the UI system.
  using AttachHook = std::function<std::shared_ptr<void>(Engine&)>;
  void SetAttachHook(AttachHook hook) { m_attachHook = std::move(hook); }
  void Attach(Engine& engine) override;

 protected:
  DisplayFrontEnd();
  // Writes every requested screenshot from the frame just drawn; call before presenting.
  void WritePendingScreenshots();

  InputQueue m_input;

 private:
  std::vector<std::string> m_screenshots;
  AttachHook m_attachHook;
  std::vector<std::shared_ptr<void>> m_attachments;
  DisplayFrontEnd* m_previous = nullptr;
};

}  // namespace engine
