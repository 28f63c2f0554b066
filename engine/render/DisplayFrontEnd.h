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
  // Whether this frame will be drawn; a headless front end draws only frames that are asked
  // for, a window only frames whose picture changed.
  virtual bool WantsFrame() const { return true; }
  // True when the front end draws a frame only after InvalidateFrame (or a screenshot
  // request): the UI then compares each frame's drawing with the one shown and invalidates
  // when they differ, so a still picture costs no drawing at all.
  virtual bool RedrawsOnChange() const { return false; }
  // The picture changed (or the window lost its contents): draw the whole next frame.
  void InvalidateFrame() { m_frameInvalid = m_invalidWhole = true; }
  // Only `area` of the picture changed: a renderer that keeps its frame redraws just the
  // areas invalidated since the last drawn frame (their bounds), others the whole frame.
  void InvalidateArea(const PixelRect& area);
  // Frames drawn and shown (for tests and benchmarks).
  int framesPresented() const { return m_framesPresented; }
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

  // The area the next drawn frame must redraw (null: all of it); clears what was invalidated.
  const PixelRect* TakeInvalidArea();

  InputQueue m_input;
  bool m_frameInvalid = true;
  bool m_invalidWhole = true;
  PixelRect m_invalidArea;
  PixelRect m_takenArea;
  int m_framesPresented = 0;

 private:
  std::vector<std::string> m_screenshots;
  AttachHook m_attachHook;
  std::vector<std::shared_ptr<void>> m_attachments;
  DisplayFrontEnd* m_previous = nullptr;
};

}  // namespace engine
