#pragma once
// What the engine needs from the outside world: input events, a surface to draw on, and
// whether the user asked to quit. A windowed (SDL) front end and a headless one implement
// it in engine/render; NullFrontEnd does nothing.
namespace engine {

class Engine;

class FrontEnd {
 public:
  struct Size {
    int width = 0;
    int height = 0;
  };

  virtual ~FrontEnd() = default;

  // Called once when the engine takes the front end over.
  virtual void Attach(Engine& engine) { (void)engine; }
  // Collects pending OS events (input, window, quit); first thing in every frame.
  virtual void PollEvents() {}
  // Starts drawing a frame (clears the surface).
  virtual void BeginFrame() {}
  // Shows the frame drawn since BeginFrame.
  virtual void Present() {}
  // The user asked to close the window (or the process got a termination signal).
  virtual bool IsQuitRequested() const { return false; }
  // Size of the drawing surface in pixels.
  virtual Size WindowSize() const { return {}; }
  // No window, no audio device: the deterministic stand-in.
  virtual bool IsHeadless() const { return true; }
};

}  // namespace engine
