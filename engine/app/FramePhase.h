#pragma once
// The points of a frame where other layers plug their per-frame systems in (see
// Engine::AddSystem). In frame order:
//   front end polls input -> Input -> OnCreated -> fixed steps (FixedUpdate after each)
//   -> behaviours' Update -> Update -> routines and scheduled calls -> behaviours'
//   LateUpdate -> LateUpdate -> PreRender -> front end BeginFrame -> Render -> front end
//   Present -> end-of-frame routines -> EndOfFrame -> deferred destroys and scene switch
namespace engine {

enum class FramePhase {
  Input,        // pointer and key dispatch, after the front end polled its events
  FixedUpdate,  // after the behaviours' FixedUpdate, once per fixed step
  Update,       // after the behaviours' Update (tweens, web-request pumping, audio)
  LateUpdate,   // after the behaviours' LateUpdate
  PreRender,    // layout and mesh rebuilding, before drawing starts
  Render,       // drawing, between the front end's BeginFrame and Present
  EndOfFrame,   // after end-of-frame routines, before deferred destruction
};

inline constexpr int kFramePhaseCount = 7;

}  // namespace engine
