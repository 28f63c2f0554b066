#pragma once
// Sizes its object's rect to what it holds: the children of its layout group, or its text.
// A scroll view's content uses it to grow with its rows.
#include "engine/core/Behaviour.h"

namespace engine {

class ContentSizeFitter : public Behaviour {
 public:
  ContentSizeFitter();
  ~ContentSizeFitter() override;

  enum class FitMode { Unconstrained = 0, PreferredSize = 2 };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  // Sets the rect's size on the fitted axes; called by layout before the rect is used.
  void Fit();
};

}  // namespace engine
