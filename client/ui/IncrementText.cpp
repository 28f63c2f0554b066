/*
 * Drives a text from a tween: each step passes the current value to Show, which formats it by
 * showType. Without a Text the tween still runs but writes nothing.
 */
#include "client/ui/IncrementText.h"

#include <cmath>
#include <cstdio>

#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace tesmaru::ui {

void IncrementText::Bind(engine::FieldBinder<IncrementText>& b) {
  b.Field("minNum", &IncrementText::minNum)
      .Field("maxNum", &IncrementText::maxNum)
      .Field("time", &IncrementText::time)
      .Field("showType", &IncrementText::showType)
      .Field("m_Text", &IncrementText::m_Text);
}

void IncrementText::Awake() {
  // A text bound by the template takes precedence over one on the same object.
  if (!m_Text) m_Text = gameObject()->GetComponent<engine::Text>();
}

void IncrementText::OnCreated() { PlayIncrement(); }

void IncrementText::PlayIncrement() {
  // Otherwise a replay would leave two tweens writing the same text.
  if (m_Tween) m_Tween->Kill();
  m_Tween = engine::Tweens::FromTo(minNum, maxNum, time, [this](float value) { Show(value); }, this);
}

void IncrementText::Show(float value) {
  if (!m_Text) return;
  switch (showType) {
    case ShowType::Integer:
      // Rounds up, so 41.2 shows as 42.
      m_Text->text = std::to_string(static_cast<long long>(std::ceil(value)));
      break;
    case ShowType::Float:
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
      m_Text->text = buffer;
      break;
    default:
      break;
  }
}

}  // namespace tesmaru::ui
