#pragma once
// Base of every view: the component on the root of a view's template. ViewManager loads a
// view on its first show and keeps it for the scene's life; every show brings it to the
// front, activates it and calls BeginShow with the request's arguments. A freshly loaded
// view gets that first BeginShow before its OnCreated (which runs before its first frame).
// Views close themselves with HideView.
#include <any>
#include <vector>

#include "client/ui/ViewType.h"
#include "engine/core/Behaviour.h"

namespace tesmaru {

class ViewBase : public engine::Behaviour {
 public:
  using Args = std::vector<std::any>;

  virtual ViewType viewType() const = 0;
  // Opens or refreshes the view; the arguments mean what the view says they mean.
  virtual void BeginShow(const Args& args) { (void)args; }
  // Deactivates the view's object; overrides add their own clean-up and call this.
  virtual void HideView();
};

}  // namespace tesmaru
