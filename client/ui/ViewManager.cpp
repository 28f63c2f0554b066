/*
 * Loads views on demand and shows them by type. ShowView looks among the loaded views with
 * GetView, falls back to LoadView and remembers the result in m_ExistView. HideView uses the same
 * lookup but never loads.
 */
#include "client/ui/ViewManager.h"

#include "client/assets/UResources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace tesmaru {

namespace {

// Removes every "(Clone)" from an instance's name: "MainView(Clone)" becomes "MainView".
void StripClone(engine::GameObject* go) {
  static constexpr std::string_view kClone = "(Clone)";
  std::string name = go->name();
  for (auto at = name.find(kClone); at != std::string::npos; at = name.find(kClone)) name.erase(at, kClone.size());
  go->SetName(std::move(name));
}

}  // namespace

const std::map<ViewType, std::string>& ViewManager::DefaultViewTypePaths() {
  static const std::map<ViewType, std::string> paths{
      {ViewType::MainView, "MainView/MainView"},
      {ViewType::BankView, "BankView/BankView"},
      {ViewType::SuccessView, "SuccessView/SuccessView"},
      {ViewType::RewardView, "RewardView/RewardView"},
      {ViewType::HelpView, "HelpView/HelpView"},
      {ViewType::CashView, "CashView/CashView"},
      {ViewType::CashRecordView, "CashView/CashRecordView"},
      {ViewType::TurntableView, "TurntableView/TurntableView"},
      {ViewType::SharePopView, "SharePopView/SharePopView"},
      {ViewType::FailView, "FailView/FailView"},
      {ViewType::SettingView, "SettingView/SettingView"},
      {ViewType::IdiomBookView, "IdiomBookView/IdiomBookView"},
  };
  return paths;
}

// Each manager gets its own copy of the path table.
ViewManager::ViewManager() : m_ViewTypePathDic(DefaultViewTypePaths()) {}

void ViewManager::OnCreated() {
  m_Transform = transform();
  ShowView(ViewType::MainView, {});
}

void ViewManager::ShowView(ViewType viewType, const ViewBase::Args& args) {
  ViewBase* view = GetView(viewType);
  if (!view) {
    view = LoadView(viewType);
    // Only a successful load is remembered, so a failed one is tried again at the next request.
    if (view) m_ExistView.emplace_back(view);
  }
  if (!view) {
    engine::Log::Error("Don't have view " + ViewTypeName(viewType));
    return;
  }
  // The object is moved to the front and activated before BeginShow, so the view can rely on being
  // active there.
  view->transform()->SetAsLastSibling();
  view->gameObject()->SetActive(true);
  view->BeginShow(args);
}

void ViewManager::HideView(ViewType viewType) {
  if (ViewBase* view = GetView(viewType)) view->HideView();
}

// Matches on what the view itself reports. A view whose viewType() differs from the type it is
// loaded for would never be found, and each show would load another copy. Destroyed views are
// skipped, so showing one loads it anew.
ViewBase* ViewManager::GetView(ViewType type) const {
  for (const auto& ref : m_ExistView) {
    if (ViewBase* view = ref.get(); view && view->viewType() == type) return view;
  }
  return nullptr;
}

ViewBase* ViewManager::LoadView(ViewType viewType) {
  const auto found = m_ViewTypePathDic.find(viewType);
  // ViewType::None has no entry, so it ends here and ShowView logs the error.
  if (found == m_ViewTypePathDic.end() || found->second.empty()) return nullptr;
  // m_Transform is unset until OnCreated has run; the manager's own transform stands in.
  engine::Transform* parent = m_Transform ? m_Transform.get() : transform();
  engine::GameObject* go = UResources::InstantiateFromAB(std::string(kViewRoot) + found->second, parent, false);
  if (!go) return nullptr;
  StripClone(go);
  ViewBase* view = go->GetComponent<ViewBase>();
  // A missing template instantiates an empty placeholder; it would only pile up here.
  if (!view) engine::Object::Destroy(go);
  return view;
}

}  // namespace tesmaru
