/*
 * Maps each message name to a shared list of handlers and calls them directly on the dispatching
 * call stack. Registering, removing and querying compare delegates by value, so a caller need not
 * keep the original object. Lists and handlers are held by shared pointers, which lets a handler
 * change the registrations while a dispatch is under way.
 */
#include "client/core/MessageManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace tesmaru {

namespace {

constexpr std::string_view kEmptyMsgType = "the msgType is empty";
constexpr std::string_view kNullAction = "the action can not null";
constexpr std::string_view kRuler = "---------------------------------";

}  // namespace

bool MessageManager::Check(std::string_view msgType, const Handler& action) {
  if (msgType.empty()) {
    engine::Log::Error(kEmptyMsgType);
    return false;
  }
  if (!action) {
    engine::Log::Error(kNullAction);
    return false;
  }
  return true;
}

void MessageManager::RegisterActionByMsgType(std::string_view msgType, const Handler& action) {
  if (!Check(msgType, action)) return;
  auto it = m_actionDic.find(msgType);
  if (it == m_actionDic.end()) {
    it = m_actionDic.emplace(std::string(msgType), std::make_shared<HandlerList>()).first;
  }
  HandlerList& list = *it->second;
  // Compares the delegates, not the pointers to them. A repeat is refused, so a handler runs once
  // per dispatch and one removal is enough.
  if (std::any_of(list.begin(), list.end(), [&](const auto& h) { return *h == action; })) {
    engine::Log::Warning("msg:" + std::string(msgType) + " is exsit, repeat register");
    return;
  }
  list.push_back(std::make_shared<const Handler>(action));
}

void MessageManager::RemoveActionByMsgType(std::string_view msgType, const Handler& action) {
  if (!Check(msgType, action)) return;
  auto it = m_actionDic.find(msgType);
  if (it == m_actionDic.end()) return;
  HandlerList& list = *it->second;
  auto pos = std::find_if(list.begin(), list.end(), [&](const auto& h) { return *h == action; });
  if (pos != list.end()) list.erase(pos);
}

void MessageManager::DispatchMsgByType(std::string_view msgType, const Payload& objs) {
  if (msgType.empty()) {
    engine::Log::Error(kEmptyMsgType);
    return;
  }
  // Set before the lookup, so messages without listeners are recorded too. A nested dispatch
  // overwrites it and the outer name is not restored.
  m_curDispatchMsg.assign(msgType);
  auto it = m_actionDic.find(msgType);
  if (it == m_actionDic.end()) return;
  std::shared_ptr<HandlerList> list = it->second;
  // The test comes before the decrement: three handlers give i = 2, 1, 0, and an empty list never
  // enters the body.
  for (std::size_t i = list->size(); i-- > 0;) {
    if (i >= list->size()) continue;
    // This copy keeps the handler alive if it removes itself while running.
    std::shared_ptr<const Handler> handler = (*list)[i];
    if (handler && *handler) (*handler)(objs);
  }
}

void MessageManager::Dispatch(std::string_view msgType, const Payload& objs) {
  instance().DispatchMsgByType(msgType, objs);
}

bool MessageManager::HasReigsterMsg(std::string_view msgType, const Handler& action) {
  if (!Check(msgType, action)) return false;
  auto it = m_actionDic.find(msgType);
  if (it == m_actionDic.end()) return false;
  const HandlerList& list = *it->second;
  return std::any_of(list.begin(), list.end(), [&](const auto& h) { return *h == action; });
}

bool MessageManager::HasListeners(std::string_view msgType) const {
  const auto it = m_actionDic.find(msgType);
  return it != m_actionDic.end() && it->second && !it->second->empty();
}

void MessageManager::ClearAllAction() {
  // Emptying the lists, not just dropping them, stops a dispatch in progress: its walk then finds
  // size 0 and skips the remaining positions.
  for (auto& entry : m_actionDic) entry.second->clear();
  m_actionDic.clear();
}

void MessageManager::PrintMessageLog() const {
  engine::Log::Info(kRuler);
  std::string names;
  for (const auto& entry : m_actionDic) {
    names += entry.first;
    names += '\n';
  }
  engine::Log::Info(names);
  engine::Log::Info(kRuler);
}

}  // namespace tesmaru
