#pragma once
// A number that counts up in a text, from `minNum` to `maxNum` over `time` seconds, when
// the object is first shown (and again on PlayIncrement).
#include <memory>

#include "client/ui/ShowType.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
class Tween;
}  // namespace engine

namespace tesmaru::ui {

class IncrementText : public engine::Behaviour {
 public:
  static void Bind(engine::FieldBinder<IncrementText>& b);

  // (Re)starts the count from `minNum`.
  void PlayIncrement();

  float minNum = 0.0f;
  float maxNum = 100.0f;
  float time = 2.0f;
  ShowType showType = ShowType::Float;
  engine::Ref<engine::Text> m_Text;

 protected:
  void Awake() override;
  void OnCreated() override;

 private:
  void Show(float value);
  std::shared_ptr<engine::Tween> m_Tween;
};

}  // namespace tesmaru::ui
