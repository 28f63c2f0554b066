/*
 * Fills a registry with one Register call per engine component type, pairing template keys with
 * pointers to data members where the type has keys listed. Register turns each pair into a
 * BoundField with a function that checks a template value and one that writes it, and FieldValue
 * picks the reading rules at compile time from the member's type. The calls don't depend on each
 * other, and a repeated name replaces the earlier entry, so running this twice on one registry
 * ends in the same state as running it once.
 */
#include "engine/assets/EngineComponents.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

// A game that wants its own class under one of these names must register it after this call, since
// the later registration wins. The key strings are what templates contain: rename one here and
// FindField no longer finds the old key.
void RegisterEngineComponents(ComponentRegistry& r) {
  // Placed by the node's own keys; registered so that "@path:Transform" finds it.
  r.Register<Transform>("Transform");
  // A new key needs a member type that FieldValue can read; an unsupported type stops the build at
  // a static_assert there instead of failing when a template loads.
  r.Register<Canvas>("Canvas", Field("referenceResolution", &Canvas::referenceResolution),
                     Field("sortingOrder", &Canvas::sortingOrder));
  r.Register<CanvasGroup>("CanvasGroup", Field("alpha", &CanvasGroup::alpha),
                          Field("interactable", &CanvasGroup::interactable),
                          Field("blocksRaycasts", &CanvasGroup::blocksRaycasts),
                          Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups));
  // No keys are listed, but the entry is still needed for templates to add the component by name.
  // Keys could then come only from a Bind member of the class.
  r.Register<RectMask2D>("RectMask2D");
  // color and raycastTarget are members of Graphic; FieldBinder accepts them because Image derives
  // from it. Register doesn't look into base classes by itself, so each graphic type has to list
  // these two again to offer them as keys.
  r.Register<Image>("Image", Field("color", &Graphic::color),
                    Field("raycastTarget", &Graphic::raycastTarget), Field("sprite", &Image::sprite),
                    Field("type", &Image::type), Field("preserveAspect", &Image::preserveAspect),
                    Field("fillCenter", &Image::fillCenter), Field("fillMethod", &Image::fillMethod),
                    Field("fillOrigin", &Image::fillOrigin), Field("fillAmount", &Image::fillAmount));
  r.Register<RawImage>("RawImage", Field("color", &Graphic::color),
                       Field("raycastTarget", &Graphic::raycastTarget),
                       Field("texture", &RawImage::texture), Field("uvRect", &RawImage::uvRect));
  r.Register<Text>("Text", Field("color", &Graphic::color),
                   Field("raycastTarget", &Graphic::raycastTarget), Field("text", &Text::text),
                   Field("font", &Text::font), Field("fontSize", &Text::fontSize),
                   Field("lineSpacing", &Text::lineSpacing), Field("alignment", &Text::alignment),
                   Field("horizontalOverflow", &Text::horizontalOverflow),
                   Field("verticalOverflow", &Text::verticalOverflow),
                   Field("resizeTextForBestFit", &Text::resizeTextForBestFit),
                   Field("resizeTextMinSize", &Text::resizeTextMinSize));
  r.Register<Button>("Button", Field("interactable", &Button::interactable),
                     Field("targetGraphic", &Button::targetGraphic),
                     Field("pressedColor", &Button::pressedColor),
                     Field("disabledColor", &Button::disabledColor));
  // Binding assigns each member directly and calls no setter, so minValue, maxValue and
  // wholeNumbers have no effect on value at the moment it is bound.
  r.Register<Slider>("Slider", Field("fillRect", &Slider::fillRect),
                     Field("handleRect", &Slider::handleRect), Field("direction", &Slider::direction),
                     Field("minValue", &Slider::minValue), Field("maxValue", &Slider::maxValue),
                     Field("wholeNumbers", &Slider::wholeNumbers), Field("value", &Slider::value),
                     Field("interactable", &Slider::interactable));
  r.Register<ScrollRect>("ScrollRect", Field("content", &ScrollRect::content),
                         Field("viewport", &ScrollRect::viewport),
                         Field("horizontal", &ScrollRect::horizontal),
                         Field("vertical", &ScrollRect::vertical),
                         Field("movementType", &ScrollRect::movementType),
                         Field("elasticity", &ScrollRect::elasticity),
                         Field("inertia", &ScrollRect::inertia),
                         Field("decelerationRate", &ScrollRect::decelerationRate),
                         Field("scrollSensitivity", &ScrollRect::scrollSensitivity),
                         Field("clipViewport", &ScrollRect::clipViewport));
  r.Register<InputField>("InputField", Field("text", &InputField::text),
                         Field("characterLimit", &InputField::characterLimit),
                         Field("contentType", &InputField::contentType),
                         Field("interactable", &InputField::interactable),
                         Field("textComponent", &InputField::textComponent),
                         Field("placeholder", &InputField::placeholder));
  r.Register<AudioPlayer>("AudioPlayer");
  // Of the two expand flags only childForceExpandWidth is listed here, and only
  // childForceExpandHeight for the horizontal group, so a template that sets one needs more than a
  // new type name to switch groups.
  r.Register<VerticalLayoutGroup>(
      "VerticalLayoutGroup", Field("paddingLeft", &LayoutGroup::paddingLeft),
      Field("paddingRight", &LayoutGroup::paddingRight), Field("paddingTop", &LayoutGroup::paddingTop),
      Field("paddingBottom", &LayoutGroup::paddingBottom),
      Field("childAlignment", &LayoutGroup::childAlignment),
      Field("spacing", &VerticalLayoutGroup::spacing),
      Field("childForceExpandWidth", &VerticalLayoutGroup::childForceExpandWidth));
  r.Register<HorizontalLayoutGroup>(
      "HorizontalLayoutGroup", Field("paddingLeft", &LayoutGroup::paddingLeft),
      Field("paddingRight", &LayoutGroup::paddingRight), Field("paddingTop", &LayoutGroup::paddingTop),
      Field("paddingBottom", &LayoutGroup::paddingBottom),
      Field("childAlignment", &LayoutGroup::childAlignment),
      Field("spacing", &HorizontalLayoutGroup::spacing),
      Field("childForceExpandHeight", &HorizontalLayoutGroup::childForceExpandHeight));
  // The LayoutGroup keys are written out for each of the three groups, so a member added to that
  // base must be added to all three calls to be a key everywhere.
  r.Register<GridLayoutGroup>(
      "GridLayoutGroup", Field("paddingLeft", &LayoutGroup::paddingLeft),
      Field("paddingRight", &LayoutGroup::paddingRight), Field("paddingTop", &LayoutGroup::paddingTop),
      Field("paddingBottom", &LayoutGroup::paddingBottom),
      Field("childAlignment", &LayoutGroup::childAlignment),
      Field("cellSize", &GridLayoutGroup::cellSize), Field("spacing", &GridLayoutGroup::spacing),
      Field("constraint", &GridLayoutGroup::constraint),
      Field("constraintCount", &GridLayoutGroup::constraintCount));
  r.Register<ContentSizeFitter>("ContentSizeFitter",
                                Field("horizontalFit", &ContentSizeFitter::horizontalFit),
                                Field("verticalFit", &ContentSizeFitter::verticalFit));
}

}  // namespace engine
