/*
 * Plays a tip as a chain of tweens. ShowWindowTips starts the pop and the rise together, the end
 * of the rise calls OnMoveEnd, and the end of the fade-out calls HideTips, which fires
 * onShowTipsEnd. The completion callbacks hold an engine::Ref to the component and test it before
 * use.
 */
#include "client/ui/WindowTips.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace tesmaru {

void WindowTips::Bind(engine::FieldBinder<WindowTips>& b) {
  b.Field("m_Tips", &WindowTips::m_Tips).Field("m_Group", &WindowTips::m_Group);
}

std::string WindowTips::content() const { return m_Tips ? m_Tips->text : std::string(); }

void WindowTips::ShowWindowTips(const ConfirmStruct& s) {
  if (m_Tips) m_Tips->text = s.content;
  engine::Transform* t = transform();
  t->SetLocalPosition(engine::Vec3(0, 0, 0));
  t->SetLocalScale(engine::Vec3(0.5f, 0.5f, 1.0f));
  if (m_Group) {
    m_Group->alpha = 0.0f;
    engine::Tweens::Fade(m_Group.get(), 1.0f, kPopSeconds);
  }
  engine::Tweens::Scale(t, engine::Vec3(1, 1, 1), kPopSeconds);
  engine::Ref<WindowTips> self(this);
  // The rise runs alongside the 0.2 s pop, not after it, so the end comes after 2 + 2 = 4 s.
  engine::Tweens::LocalMoveY(t, kRiseHeight, kRiseSeconds)->OnComplete([self] {
    if (self) self->OnMoveEnd();
  });
}

void WindowTips::OnMoveEnd() {
  engine::Ref<WindowTips> self(this);
  auto done = [self] {
    if (self) self->HideTips();
  };
  if (m_Group) {
    engine::Tweens::Fade(m_Group.get(), 0.0f, kFadeSeconds)->OnComplete(done);
  } else {
    // With no group to fade, an empty tween of equal length keeps the timing; its target is
    // `this`, which CancelCurrentTips also kills.
    engine::Tweens::FromTo(0.0f, 1.0f, kFadeSeconds, [](float) {}, this)->OnComplete(done);
  }
}

void WindowTips::CancelCurrentTips() {
  engine::TweenManager::KillTweensOf(gameObject());
  engine::TweenManager::KillTweensOf(transform());
  engine::TweenManager::KillTweensOf(this);
  if (m_Group) engine::TweenManager::KillTweensOf(m_Group.get());
}

void WindowTips::HideTips() {
  transform()->SetLocalPosition(engine::Vec3(0, 0, 0));
  if (onShowTipsEnd) onShowTipsEnd(this);
}

}  // namespace tesmaru
