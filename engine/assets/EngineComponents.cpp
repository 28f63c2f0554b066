#include "engine/assets/EngineComponents.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& r) {
  // Placed by the node's own keys; registered so that "@path:Transform" finds it.
  r.Register<Transform>("Transform");
  r.Register<Canvas>("Canvas", Field("referenceResolution", &Canvas::referenceResolution),
                     Field("sortingOrder", &Canvas::sortingOrder));
  r.Register<CanvasGroup>("CanvasGroup", Field("alpha", &CanvasGroup::alpha),
                          Field("interactable", &CanvasGroup::interactable),
                          Field("blocksRaycasts", &CanvasGroup::blocksRaycasts),
                          Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups));
  r.Register<RectMask2D>("RectMask2D");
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
                   Field("verticalOverflow", &Text::verticalOverflow));
  r.Register<AudioPlayer>("AudioPlayer");
}

}  // namespace engine
