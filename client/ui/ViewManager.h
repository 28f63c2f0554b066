#pragma once
// Shows the game scene's views by ViewType. A view is loaded from "UI/View/" + its path on
// its first show, as a child of the manager's object, and kept (never destroyed by the
// manager) for the rest of the scene; later shows reuse it. The manager shows MainView
// when it is first activated.
#include <map>
#include <string>
#include <vector>

#include "client/core/ComponentSingleton.h"
#include "client/ui/ViewBase.h"
#include "client/ui/ViewType.h"
#include "engine/core/Ref.h"

namespace tesmaru {

class ViewManager : public ComponentSingleton<ViewManager> {
 public:
  static constexpr const char* kViewRoot = "UI/View/";

  ViewManager();

  // The path below kViewRoot of every view type, as each manager starts with it.
  static const std::map<ViewType, std::string>& DefaultViewTypePaths();

  // Brings the view (loaded first if needed) to the front, activates it and calls its
  // BeginShow(args). Logs "Don't have view <name>" when there is no such view.
  void ShowView(ViewType viewType, const ViewBase::Args& args = {});
  // Calls the loaded view's HideView; nothing when it was never loaded.
  void HideView(ViewType viewType);
  // The first loaded view of that type, or null.
  ViewBase* GetView(ViewType type) const;

  // Loaded views in load order (destroyed ones read as null).
  const std::vector<engine::Ref<ViewBase>>& existViews() const { return m_ExistView; }
  const std::map<ViewType, std::string>& viewTypePaths() const { return m_ViewTypePathDic; }

 protected:
  void OnCreated() override;

 private:
  ViewBase* LoadView(ViewType viewType);

  std::vector<engine::Ref<ViewBase>> m_ExistView;
  engine::Ref<engine::Transform> m_Transform;
  std::map<ViewType, std::string> m_ViewTypePathDic;
};

}  // namespace tesmaru
