#pragma once
// The game's publish/subscribe bus: components that must not know each other talk by
// message name (see MsgType). Delivery is synchronous; main thread only.
//
// Dispatch walks a message's listeners by position, from the last registered to the
// first, reading the list afresh at every step, so a listener may register or remove
// listeners while it is called. A listener that removes itself does not make the walk
// skip anyone; one added during a dispatch is appended behind the walk and first called
// by the next dispatch. Removing listeners below the current position shifts the later
// ones down, so the walk may meet one of them again; positions past the shortened list
// are skipped. A message's list, once created, stays (possibly empty) for the run.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/core/Singleton.h"
#include "engine/core/Delegate.h"

namespace tesmaru {

class MessageManager : public Singleton<MessageManager> {
 public:
  // The payload: an array of objects whose layout each message fixes; empty when none.
  using Payload = std::vector<std::any>;
  using Handler = engine::Delegate<void(const Payload&)>;

  void RegisterActionByMsgType(std::string_view msgType, const Handler& action);
  void RemoveActionByMsgType(std::string_view msgType, const Handler& action);
  void DispatchMsgByType(std::string_view msgType, const Payload& objs = {});
  static void Dispatch(std::string_view msgType, const Payload& objs = {});
  bool HasReigsterMsg(std::string_view msgType, const Handler& action);
  // Whether any handler listens for the message now.
  bool HasListeners(std::string_view msgType) const;
  void ClearAllAction();
  void PrintMessageLog() const;

  // The name of the message most recently dispatched; "" before the first.
  const std::string& curDispatchMsg() const { return m_curDispatchMsg; }

 protected:
  friend class Singleton<MessageManager>;
  MessageManager() = default;

 private:
  using HandlerList = std::vector<std::shared_ptr<const Handler>>;

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  // Logs and returns false for an empty name or an absent handler.
  static bool Check(std::string_view msgType, const Handler& action);

  // Lists are shared so that a dispatch in progress survives ClearAllAction.
  std::unordered_map<std::string, std::shared_ptr<HandlerList>, NameHash, std::equal_to<>> m_actionDic;
  std::string m_curDispatchMsg;
};

}  // namespace tesmaru
