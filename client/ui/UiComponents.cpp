/*
 * Fills a component registry with the UI classes, each under the name that templates use for it.
 * The registry is the one passed in, or the global one by default. Registration has to come before
 * a template that names one of these components is loaded.
 */
#include "client/ui/UiComponents.h"

#include "client/ui/CustomScrollRect.h"
#include "client/ui/FontGradient.h"
#include "client/ui/IncrementText.h"
#include "client/ui/Joystick.h"
#include "client/ui/MoveCube.h"
#include "client/ui/NoticeMessage.h"
#include "client/ui/PlayButtonSound.h"
#include "client/ui/Spin.h"
#include "client/ui/UGUIEventListener.h"
#include "client/ui/UGUIPointClickEventListener.h"
#include "client/ui/UGUITextSpace.h"
#include "client/ui/VideoEnterBox.h"
#include "client/ui/WindowBoxs.h"
#include "client/ui/WindowOnlySureBoxs.h"
#include "client/ui/WindowTips.h"

namespace tesmaru {

void RegisterUiComponents(engine::ComponentRegistry& registry) {
  using engine::Field;
  // The strings are the link to the templates: renaming a class here without keeping its string
  // would break the templates that use it.
  registry.Register<UGUIPointClickEventListener>("UGUIPointClickEventListener");
  registry.Register<UGUIEventListener>("UGUIEventListener");
  // The scroll view's fields are listed here one by one. Classes such as Spin, WindowBoxs and
  // VideoEnterBox name theirs in their own static Bind, so a new field there is added in that
  // class.
  registry.Register<CustomScrollRect>(
      "CustomScrollRect", Field("content", &CustomScrollRect::content), Field("viewport", &CustomScrollRect::viewport),
      Field("horizontal", &CustomScrollRect::horizontal), Field("vertical", &CustomScrollRect::vertical),
      Field("movementType", &CustomScrollRect::movementType), Field("elasticity", &CustomScrollRect::elasticity),
      Field("inertia", &CustomScrollRect::inertia), Field("decelerationRate", &CustomScrollRect::decelerationRate),
      Field("scrollSensitivity", &CustomScrollRect::scrollSensitivity),
      Field("clipViewport", &CustomScrollRect::clipViewport));
  registry.Register<PlayButtonSound>("PlayButtonSound");
  registry.Register<NoticeMessage>("NoticeMessage");
  registry.Register<WindowTips>("WindowTips");
  registry.Register<WindowBoxs>("WindowBoxs");
  registry.Register<WindowOnlySureBoxs>("WindowOnlySureBoxs");
  registry.Register<VideoEnterBox>("VideoEnterBox");
  // Classes from nested namespaces are registered under their bare names, so those names must stay
  // unique across namespaces.
  registry.Register<ui::joystick::Joystick>("Joystick");
  registry.Register<ui::joystick::MoveCube>("MoveCube");
  registry.Register<FontGradient>("FontGradient");
  registry.Register<UGUITextSpace>("UGUITextSpace");
  registry.Register<ui::IncrementText>("IncrementText");
  registry.Register<Spin>("Spin");
}

}  // namespace tesmaru
