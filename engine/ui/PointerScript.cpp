/*
 * Converts canvas positions to screen events and queues them on the running UI's scripted input,
 * where they wait until input is dispatched. Click and Drag are sequences of the basic calls, so
 * the order of those calls is the gesture. Without a running UI the queuing calls log an error and
 * queue nothing.
 */
#include "engine/ui/PointerScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
UiSystem* Ui() {
  UiSystem* ui = UiSystem::current();
  if (!ui) Log::Error("Scripted pointer input without a running UI");
  return ui;
}

void Push(InputEvent e) {
  if (UiSystem* ui = Ui()) ui->scriptedInput().Push(std::move(e));
}
}  // namespace

void PointerScript::Press(Vec2 canvas) {
  if (UiSystem* ui = Ui()) ui->scriptedInput().Push(InputEvent::Down(ui->CanvasToScreen(canvas)));
}

void PointerScript::Move(Vec2 canvas) {
  if (UiSystem* ui = Ui()) ui->scriptedInput().Push(InputEvent::Move(ui->CanvasToScreen(canvas)));
}

void PointerScript::Release(Vec2 canvas) {
  if (UiSystem* ui = Ui()) ui->scriptedInput().Push(InputEvent::Up(ui->CanvasToScreen(canvas)));
}

void PointerScript::Scroll(Vec2 canvas, Vec2 delta) {
  if (UiSystem* ui = Ui()) Push(InputEvent::Wheel(ui->CanvasToScreen(canvas), delta));
}

Vec2 PointerScript::CanvasPointOf(const GameObject* go) {
  UiSystem* ui = Ui();
  if (!ui || !go) return {};
  return ui->ScreenToCanvas(ui->ScreenPointOf(*go));
}

Vec2 PointerScript::CanvasPointOfWorld(Vec3 world, const Canvas& canvas) {
  // Needs no running UI, since the canvas transform alone does the conversion; the local z is
  // dropped.
  return canvas.transform()->InverseTransformPoint(world).xy();
}

bool PointerScript::Click(const GameObject* go) {
  if (!go || !Ui()) return false;
  // The point is taken once, at queue time: if the object moves before dispatch, the events still
  // go to the old place.
  Vec2 p = CanvasPointOf(go);
  Move(p);
  Press(p);
  Release(p);
  return true;
}

bool PointerScript::ClickPath(std::string_view path) {
  const GameObject* go = GameObject::Find(path);
  if (!go) {
    Log::Warning("Scripted click: no object at " + std::string(path));
    return false;
  }
  return Click(go);
}

bool PointerScript::Drag(const GameObject* from, Vec2 toCanvas, int steps) {
  if (!from || !Ui()) return false;
  if (steps < 1) steps = 1;
  Vec2 start = CanvasPointOf(from);
  Move(start);
  Press(start);
  // Starts at 1 because the pointer is already at the start. With 4 steps from (0, 0) to (100, 0)
  // the moves go to x 25, 50, 75 and 100.
  for (int i = 1; i <= steps; ++i) Move(Vec2::LerpUnclamped(start, toCanvas, static_cast<float>(i) / steps));
  Release(toCanvas);
  return true;
}

void PointerScript::Flush() {
  if (UiSystem* ui = Ui()) ui->DispatchInput();
}

}  // namespace engine
