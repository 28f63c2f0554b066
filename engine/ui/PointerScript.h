#pragma once
// Scripted pointer input for tests and the bot: presses, moves and releases at canvas
// positions or at the centre of an object, queued into the running UI's input and
// dispatched exactly like a player's. Nothing happens until the next frame's input phase,
// or until Flush().
#include <string_view>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {

class GameObject;
class Canvas;

class PointerScript {
 public:
  // Canvas units: origin at the canvas centre, y up.
  static void Press(Vec2 canvas);
  static void Move(Vec2 canvas);
  static void Release(Vec2 canvas);
  static void Scroll(Vec2 canvas, Vec2 delta);
  // Press and release at an object's centre. False when no UI runs or the object is null.
  static bool Click(const GameObject* go);
  // The same for the first active object at a path ("Canvas/MainView/StartBtn").
  static bool ClickPath(std::string_view path);
  // Press at `from`'s centre, move in `steps` even steps to `toCanvas`, release there.
  static bool Drag(const GameObject* from, Vec2 toCanvas, int steps = 8);
  // The canvas position of an object's centre, and of a world point on a canvas's plane.
  static Vec2 CanvasPointOf(const GameObject* go);
  static Vec2 CanvasPointOfWorld(Vec3 world, const Canvas& canvas);
  // Dispatches what is queued now.
  static void Flush();
};

}  // namespace engine
