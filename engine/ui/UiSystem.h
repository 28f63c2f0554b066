#pragma once
// Runs the UI inside the frame loop: dispatches queued pointer and text input (Input phase),
// lays out every canvas (before input and before drawing) and draws the canvases through
// the front end's renderer (Render phase), letterboxed into the output. Also the raycaster
// the event system asks what lies under the pointer, and the conversions between screen,
// canvas and world positions.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputQueue.h"
#include "engine/render/Color32.h"
#include "engine/render/Letterbox.h"
#include "engine/render/UIVertex.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;
class Engine;
class GameObject;
class Graphic;
class Renderer;
class Texture;
class Transform;

class UiSystem {
 public:
  // Order of the pre-render system that builds each frame's draw list and compares it with
  // the picture shown: after every other pre-render system, so it sees what they changed.
  static constexpr int kPrepareFrameOrder = 1 << 30;

  // Plugs into `engine`'s frame phases; unplugs when destroyed.
  explicit UiSystem(Engine& engine);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static std::shared_ptr<UiSystem> Install(Engine& engine);
  // The running UI; null when none.
  static UiSystem* current();

  EventSystem& events() { return m_events; }
  // Input added here is dispatched with the front end's, in order, at the next Input phase.
  InputQueue& scriptedInput() { return m_scripted; }
  // Dispatches everything queued now (front end and scripted), after a layout pass.
  void DispatchInput();

  // The fit of the reference canvas into the current output.
  Letterbox letterbox() const;
  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 canvas) const;
  // Where a world point on `canvas`'s plane shows on screen.
  Vec2 WorldToScreen(Vec3 world, const Canvas& canvas) const;
  // The screen position of the centre of an object's rect.
  Vec2 ScreenPointOf(const GameObject& go) const;

  // The top-most raycast target under a screen position, honouring canvas sort order,
  // sibling order, opacity groups that block raycasts, masks and inactive objects.
  RaycastResult Raycast(Vec2 screen);
  // Draws every canvas into `renderer`.
  void Render(Renderer& renderer);
  // What the canvases would draw now, into `out` (the renderer's size decides the fit).
  void BuildDrawList(UiDrawList& out);

  // Colour of the bars outside the canvas and of the canvas background.
  Color32 clearColor{0, 0, 0, 255};

 private:
  struct Visit {
    Graphic* graphic;
    Rect rect;  // the graphic's rect in its local space
    // local -> canvas: c = origin + x * axisX + y * axisY
    Vec2 origin, axisX, axisY;
    std::optional<Rect> clip;  // in canvas units
    float alpha;
    bool raycastable;
  };
  // Local-to-canvas placement, composed down the tree: p' = origin + M p.
  struct Affine {
    Vec3 origin;
    Vec3 col[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  };
  void Walk(Canvas& canvas, const std::function<void(const Visit&)>& visit);
  void WalkNode(Transform* t, const Affine& placement, const Rect& parentRect, std::optional<Rect> clip, float alpha,
                bool raycastable, const std::function<void(const Visit&)>& visit);
  std::vector<Canvas*> SortedCanvases();
  void FlushBatch(UiDrawList& out);
  void BuildDrawListOnce(UiDrawList& out);
  // Before the frame is drawn: for a front end that redraws only on change, builds this
  // frame's draw list and invalidates the frame when it differs from the one shown.
  void PrepareFrame();
  void DrawFrame();

  Engine& m_engine;
  EventSystem m_events;
  InputQueue m_scripted;
  std::vector<int> m_systemIds;
  UiSystem* m_previous = nullptr;

  // Current draw batch: same texture and clip.
  const Texture* m_batchTexture = nullptr;
  std::optional<Rect> m_batchClip;
  std::vector<UIVertex> m_batchVertices;
  std::vector<int> m_batchIndices;

  // This frame's list (built by PrepareFrame, or when drawing) and the one last drawn.
  UiDrawList m_frame;
  UiDrawList m_shown;
  bool m_frameBuilt = false;
};

}  // namespace engine
