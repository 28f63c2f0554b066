/*
 * Shows and recycles notice windows in answer to messages. OnCreated loads the templates and
 * subscribes to the message bus; OnShowWindowTipsMsg then unpacks a payload by position and passes
 * it to the show method for its kind. That method takes a window from the pool or the template,
 * fills it and binds a close callback, through which ReturnToPool later hides the window and makes
 * it idle again. The lock screen runs beside this, with a delayed routine that reveals its circle.
 */
#include "client/ui/NoticeMessage.h"

#include <algorithm>
#include <string>

#include "client/assets/UResources.h"
#include "client/core/MsgType.h"
#include "client/ui/VideoEnterBox.h"
#include "client/ui/WindowBoxs.h"
#include "client/ui/WindowOnlySureBoxs.h"
#include "client/ui/WindowTips.h"
#include "client/util/Utility.h"
#include "engine/assets/TemplateInstantiator.h"
#include "engine/core/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace tesmaru {

namespace {

using Handler = MessageManager::Handler;
using StringAction = engine::Delegate<void(std::string)>;

// Removes every "(Clone)" from the name, searching again after each cut, so "Box(Clone)(Clone)"
// becomes "Box".
void StripClone(engine::GameObject* go) {
  static constexpr std::string_view kClone = "(Clone)";
  std::string name = go->name();
  for (auto at = name.find(kClone); at != std::string::npos; at = name.find(kClone)) name.erase(at, kClone.size());
  go->SetName(std::move(name));
}

// The payload element at `index` as T, or none when it is missing or of another type.
template <typename T>
const T* Arg(const MessageManager::Payload& objs, std::size_t index) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. The stored
  // type must match exactly: a string literal is not found as a std::string.
  return index < objs.size() ? std::any_cast<T>(&objs[index]) : nullptr;
}

// The kind of dialog, written as the enumeration or as its number.
bool DialogArg(const MessageManager::Payload& objs, NoticeMessage::WindowDialog& out) {
  if (const auto* kind = Arg<NoticeMessage::WindowDialog>(objs, 1)) {
    out = *kind;
    return true;
  }
  if (const auto* number = Arg<int>(objs, 1)) {
    // The number is not range-checked here; a value outside the enumeration ends in the default
    // case of OnShowWindowTipsMsg.
    out = static_cast<NoticeMessage::WindowDialog>(*number);
    return true;
  }
  return false;
}

// Drops references that no longer point to an object, so that callers can dereference the rest
// without testing each one.
template <typename T>
void Prune(std::vector<engine::Ref<T>>& list) {
  std::erase_if(list, [](const engine::Ref<T>& r) { return !r; });
}

}  // namespace

void NoticeMessage::Bind(engine::FieldBinder<NoticeMessage>& b) {
  b.Field("m_TipRoot", &NoticeMessage::m_TipRoot).Field("m_BoxRoot", &NoticeMessage::m_BoxRoot);
}

NoticeMessage* NoticeMessage::CreateNoticeRoot(engine::Scene* scene) {
  engine::GameObject* root =
      scene ? engine::GameObject::Create("NoticeRoot", *scene) : engine::GameObject::Create("NoticeRoot");
  root->transform()->SetIsRect(true);
  root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  auto makeLayer = [root](const char* name) {
    engine::GameObject* layer = engine::GameObject::Create(name, root->transform());
    engine::Transform* t = layer->transform();
    t->SetIsRect(true);
    // Anchors at opposite corners with no size delta make the layer fill its parent and follow its
    // size.
    t->SetAnchorMin({0.0f, 0.0f});
    t->SetAnchorMax({1.0f, 1.0f});
    t->SetSizeDelta({0.0f, 0.0f});
    return t;
  };
  engine::Transform* tipRoot = makeLayer("TipRoot");
  engine::Transform* boxRoot = makeLayer("BoxRoot");
  auto* notice = root->AddComponent<NoticeMessage>();
  // The layers are assigned after the component has been added, so OnCreated must not rely on
  // them; BoxParent reads m_BoxRoot only when a box is shown.
  notice->m_TipRoot = tipRoot;
  notice->m_BoxRoot = boxRoot;
  return notice;
}

void NoticeMessage::Awake() { engine::Object::DontDestroyOnLoad(gameObject()); }

void NoticeMessage::OnCreated() {
  m_TipTemplet = UResources::LoadFromAB<engine::TemplateAsset>(kTipPath);
  m_BoxTemplet = UResources::LoadFromAB<engine::TemplateAsset>(kBoxPath);
  m_SureBoxTemplet = UResources::LoadFromAB<engine::TemplateAsset>(kOnlySureBoxPath);
  m_VideoEnterTemplet = UResources::LoadFromAB<engine::TemplateAsset>(kVideoEnterBox);
  // The lock screen is created once and kept, unlike the windows, which are made on demand. If it
  // can't be made, m_LockScreen stays null and the lock handlers skip it.
  if (engine::GameObject* lock = UResources::InstantiateFromAB(kLockScreenPath, transform(), false)) {
    StripClone(lock);
    lock->transform()->SetAsFirstSibling();
    m_LockScreen = lock;
  }
  auto& bus = MessageManager::instance();
  bus.RegisterActionByMsgType(MsgType::NoticeMsg::ShowWindowDialog,
                              Handler::Bind<&NoticeMessage::OnShowWindowTipsMsg>(this));
  bus.RegisterActionByMsgType(MsgType::NoticeMsg::ShowLockScreen, Handler::Bind<&NoticeMessage::ShowLockScreen>(this));
  bus.RegisterActionByMsgType(MsgType::NoticeMsg::HideLockScreen, Handler::Bind<&NoticeMessage::HideLockScreen>(this));
  bus.RegisterActionByMsgType(MsgType::NoticeMsg::CleanPool, Handler::Bind<&NoticeMessage::CleanPool>(this));
}

// Mirrors the registrations in OnCreated. A handler added there needs its removal here, or the bus
// keeps a delegate bound to a destroyed object.
void NoticeMessage::OnDestroyed() {
  auto& bus = MessageManager::instance();
  bus.RemoveActionByMsgType(MsgType::NoticeMsg::ShowWindowDialog,
                            Handler::Bind<&NoticeMessage::OnShowWindowTipsMsg>(this));
  bus.RemoveActionByMsgType(MsgType::NoticeMsg::ShowLockScreen, Handler::Bind<&NoticeMessage::ShowLockScreen>(this));
  bus.RemoveActionByMsgType(MsgType::NoticeMsg::HideLockScreen, Handler::Bind<&NoticeMessage::HideLockScreen>(this));
  bus.RemoveActionByMsgType(MsgType::NoticeMsg::CleanPool, Handler::Bind<&NoticeMessage::CleanPool>(this));
}

// Element 0 must be a ConfirmStruct and element 1 the dialog kind; the meaning of the elements
// from 2 on depends on the kind. A payload that fails the first two is logged and dropped.
void NoticeMessage::OnShowWindowTipsMsg(const MessageManager::Payload& objs) {
  const auto* confirm = Arg<ConfirmStruct>(objs, 0);
  WindowDialog kind{};
  if (!confirm || !DialogArg(objs, kind)) {
    engine::Log::Error("notic error param!");
    return;
  }
  switch (kind) {
    case WindowDialog::WindowTips: {
      const bool* remain = Arg<bool>(objs, 2);
      // A missing flag counts as false, so the tip replaces the one on screen.
      ShowWindowTips(*confirm, remain && *remain);
      break;
    }
    case WindowDialog::WindowBox: {
      const auto* sure = Arg<engine::Action>(objs, 2);
      const auto* cancel = Arg<engine::Action>(objs, 3);
      // Missing callbacks become empty actions here, whereas the only-sure box below rejects a
      // payload without its callback and force flag.
      ShowWindowBoxs(*confirm, sure ? *sure : engine::Action(), cancel ? *cancel : engine::Action());
      break;
    }
    case WindowDialog::WindowOnlySureBox: {
      const auto* sure = Arg<engine::Action>(objs, 2);
      const bool* force = Arg<bool>(objs, 3);
      if (objs.size() < 4 || !sure || !force) {
        engine::Log::Error("notic error param!");
        return;
      }
      // ShowOnlySureBoxs takes only the ConfirmStruct and reads these two members, so they must be
      // set before the call.
      m_WindowBoxSureAction = *sure;
      m_OnlySureBoxForce = *force;
      ShowOnlySureBoxs(*confirm);
      break;
    }
    case WindowDialog::WindowVideoEnterBox: {
      const auto* defaultId = Arg<std::string>(objs, 2);
      const auto* callBack = Arg<StringAction>(objs, 3);
      ShowVideoEnterBox(defaultId ? *defaultId : std::string(), callBack ? *callBack : StringAction());
      break;
    }
    default:
      break;
  }
}

// Without a box layer, boxes go directly under this object.
engine::Transform* NoticeMessage::BoxParent() { return m_BoxRoot ? m_BoxRoot.get() : transform(); }

template <typename T>
T* NoticeMessage::TakeWindow(std::vector<engine::Ref<engine::GameObject>>& pool,
                             const std::shared_ptr<engine::TemplateAsset>& tpl, engine::Transform* parent) {
  // The window that has been idle longest is reused first, and entries whose object is gone are
  // dropped on the way. A reused window keeps its old parent, as `parent` applies only to new
  // instances, and it is still inactive, so the caller has to activate it and add it to the
  // on-screen list.
  while (!pool.empty()) {
    engine::GameObject* go = pool.front().get();
    pool.erase(pool.begin());
    if (!go) continue;
    go->transform()->SetAsLastSibling();
    if (T* window = go->GetComponent<T>()) return window;
  }
  if (!tpl) return nullptr;
  engine::GameObject* go = engine::TemplateInstantiator::Instantiate(*tpl, parent, false, UResources::Resolver());
  if (!go) return nullptr;
  StripClone(go);
  go->transform()->SetAsLastSibling();
  T* window = go->GetComponent<T>();
  if (!window) {
    engine::Log::Error("the template " + tpl->name() + " has no " + TypeName<T>());
    // An instance without the expected component could never be tracked or pooled, so it is
    // destroyed rather than left in the scene.
    engine::Object::Destroy(go);
  }
  return window;
}

template <typename T>
T* NoticeMessage::TakeMatchingWindow(std::vector<engine::Ref<T>>& list,
                                     std::vector<engine::Ref<engine::GameObject>>& pool,
                                     const std::shared_ptr<engine::TemplateAsset>& tpl, const std::string& content) {
  // Must come before the loop, which dereferences each reference untested.
  Prune(list);
  for (const auto& ref : list) {
    // Asking twice for the same text gives one box, not two; the caller then overwrites its
    // callbacks, so the latest request wins.
    if (ref->content() == content) {
      ref->transform()->SetAsLastSibling();
      return ref.get();
    }
  }
  T* window = TakeWindow<T>(pool, tpl, BoxParent());
  if (window) list.emplace_back(window);
  return window;
}

template <typename T>
void NoticeMessage::ReturnToPool(T* window, std::vector<engine::Ref<T>>& list,
                                 std::vector<engine::Ref<engine::GameObject>>& pool) {
  if (!window) return;
  window->gameObject()->SetActive(false);
  // Dead references are dropped in the same pass as the closed window.
  std::erase_if(list, [window](const engine::Ref<T>& r) { return r.get() == window || !r; });
  const engine::Ref<engine::GameObject> go(window->gameObject());
  // A window that reports its end twice is pooled only once; a second entry would let two later
  // requests share the same window.
  if (std::find(pool.begin(), pool.end(), go) == pool.end()) pool.push_back(go);
}

void NoticeMessage::ShowWindowTips(const ConfirmStruct& s, bool isRemain) {
  Prune(m_WindowTipsList);
  WindowTips* tip = nullptr;
  // Without isRemain the first tip in the list is reused, even if it was itself shown with
  // isRemain. With isRemain, or with no tip on screen, another tip is taken and added to the list.
  if (!isRemain && !m_WindowTipsList.empty()) {
    tip = m_WindowTipsList.front().get();
    tip->CancelCurrentTips();
    tip->transform()->SetAsLastSibling();
  } else {
    tip = TakeWindow<WindowTips>(m_RemainTipsList, m_TipTemplet, transform());
    if (!tip) return;
    m_WindowTipsList.emplace_back(tip);
  }
  if (!tip->gameObject()->activeSelf()) tip->gameObject()->SetActive(true);
  tip->ShowWindowTips(s);
  // This callback is what moves the tip from the on-screen list to the pool once it ends.
  tip->onShowTipsEnd = engine::Delegate<void(WindowTips*)>::Bind<&NoticeMessage::OnWindowTipsMoveEnd>(this);
}

void NoticeMessage::OnWindowTipsMoveEnd(WindowTips* tip) { ReturnToPool(tip, m_WindowTipsList, m_RemainTipsList); }

void NoticeMessage::ShowWindowBoxs(const ConfirmStruct& confirmStruct, const engine::Action& sure,
                                   const engine::Action& cancel) {
  m_WindowBoxSureAction = sure;
  m_WindowBoxCancelAction = cancel;
  auto* box = TakeMatchingWindow(m_WindowBoxsList, m_RemainBoxsList, m_BoxTemplet, confirmStruct.content);
  if (!box) return;
  if (!box->gameObject()->activeSelf()) box->gameObject()->SetActive(true);
  box->ShowBoxContent(confirmStruct);
  // Each box holds its own callbacks, so a later box with other content leaves them alone,
  // although the members set above are overwritten on every call.
  box->sureAction = sure;
  box->cancelAction = cancel;
  box->onBoxClose = engine::Delegate<void(WindowBoxs*)>::Bind<&NoticeMessage::OnWindowBoxsClose>(this);
}

void NoticeMessage::OnWindowBoxsClose(WindowBoxs* box) { ReturnToPool(box, m_WindowBoxsList, m_RemainBoxsList); }

// Uses the force flag and sure action that OnShowWindowTipsMsg has just stored; a new caller has
// to set both first.
void NoticeMessage::ShowOnlySureBoxs(const ConfirmStruct& confirmStruct) {
  auto* box =
      TakeMatchingWindow(m_WindowSureBoxsList, m_RemainSureBoxsList, m_SureBoxTemplet, confirmStruct.content);
  if (!box) return;
  if (!box->gameObject()->activeSelf()) box->gameObject()->SetActive(true);
  box->ShowBoxContent(confirmStruct.content, m_OnlySureBoxForce);
  box->sureAction = m_WindowBoxSureAction;
  box->onBoxClose = engine::Delegate<void(WindowOnlySureBoxs*)>::Bind<&NoticeMessage::OnWindowSureBoxsClose>(this);
}

void NoticeMessage::OnWindowSureBoxsClose(WindowOnlySureBoxs* box) {
  ReturnToPool(box, m_WindowSureBoxsList, m_RemainSureBoxsList);
}

// Boxes are not matched by content here, so each call opens another one. The ConfirmStruct in the
// message is required but does not reach this method.
void NoticeMessage::ShowVideoEnterBox(const std::string& defaultId, const StringAction& callBack) {
  Prune(m_VideoEnterBoxsList);
  auto* box = TakeWindow<VideoEnterBox>(m_RemainVideoBoxsList, m_VideoEnterTemplet, BoxParent());
  if (!box) return;
  m_VideoEnterBoxsList.emplace_back(box);
  if (!box->gameObject()->activeSelf()) box->gameObject()->SetActive(true);
  box->InitData(defaultId, callBack);
  box->onBoxClose = engine::Delegate<void(VideoEnterBox*)>::Bind<&NoticeMessage::OnWindowVideoBoxsClose>(this);
}

void NoticeMessage::OnWindowVideoBoxsClose(VideoEnterBox* box) {
  ReturnToPool(box, m_VideoEnterBoxsList, m_RemainVideoBoxsList);
}

void NoticeMessage::ShowLockScreen(const MessageManager::Payload& objs) {
  // The circle is looked up on the first lock and cached; the search runs again only while the
  // reference is empty.
  if (!m_circleObj) {
    if (engine::Transform* circle = Utility::FindTransform(transform(), "Circle", true, false)) {
      m_circleObj = circle->gameObject();
    }
  }
  if (m_circleObj) m_circleObj->SetActive(false);
  // Stopping the earlier routine restarts the delay: with a second lock 0.3 seconds after the
  // first, the circle appears 0.8 seconds after the first, not 0.5.
  StopCircleRoutine();
  const bool* showCircle = Arg<bool>(objs, 0);
  // An absent argument counts as true; only an explicit false keeps the circle hidden.
  if ((!showCircle || *showCircle) && m_circleObj) m_CircleEnumerator = StartRoutine(DelayShowCircle());
  if (m_LockScreen) m_LockScreen->SetActive(true);
}

void NoticeMessage::HideLockScreen(const MessageManager::Payload&) {
  // A pending routine would otherwise still activate the circle after the unlock. A circle already
  // shown keeps its state until the next lock hides it.
  StopCircleRoutine();
  if (m_LockScreen) m_LockScreen->SetActive(false);
}

void NoticeMessage::StopCircleRoutine() {
  if (m_CircleEnumerator) StopRoutine(m_CircleEnumerator);
  m_CircleEnumerator = {};
}

engine::Routine NoticeMessage::DelayShowCircle() {
  co_await engine::WaitForSeconds(kCircleDelaySeconds);
  // The routine is about to finish, so its handle is cleared to keep StopCircleRoutine from
  // stopping one that has already ended.
  m_CircleEnumerator = {};
  if (m_circleObj) m_circleObj->SetActive(true);
}

// Only idle windows are destroyed; those on screen stay and return to the emptied pools when
// closed. Later requests build new windows from the templates, which remain loaded.
void NoticeMessage::CleanPool(const MessageManager::Payload&) {
  for (auto* pool : {&m_RemainTipsList, &m_RemainBoxsList, &m_RemainSureBoxsList, &m_RemainVideoBoxsList}) {
    for (const auto& go : *pool) {
      if (go) engine::Object::Destroy(go.get());
    }
    pool->clear();
  }
}

}  // namespace tesmaru
