/*
 * Builds a request and later hands out its answer: AddField collects into requestJson, Send turns
 * that into the form's text and queues this object, and PlayResult runs the handlers. Fields must
 * be added before Send, since the text is fixed there and later additions do not reach it.
 */
#include "client/net/ProtocolBase.h"

#include "client/account/UserInfoManager.h"
#include "client/net/DesProtect.h"
#include "client/net/ProtocolManager.h"
#include "engine/core/Log.h"

namespace tesmaru {

// The constructor is private, which rules out make_shared; the object must be owned by a
// shared_ptr because Send calls shared_from_this.
std::shared_ptr<ProtocolBase> ProtocolBase::Create() { return std::shared_ptr<ProtocolBase>(new ProtocolBase()); }

bool ProtocolBase::CheckNewKey(std::string_view key) const {
  if (requestJson.contains(key)) {
    engine::Log::Error("protocol:" + Url + " field \"" + std::string(key) + "\" is added twice; the first value is kept");
    return false;
  }
  return true;
}

void ProtocolBase::AddField(std::string_view key, std::string_view value) {
  if (CheckNewKey(key)) requestJson[std::string(key)] = std::string(value);
}

void ProtocolBase::AddField(std::string_view key, int value) {
  if (CheckNewKey(key)) requestJson[std::string(key)] = value;
}

void ProtocolBase::AddResultHandler(const ProtocolResultHandler& handler) { ResultHander.push_back(handler); }

void ProtocolBase::Send() {
  // Invalid UTF-8 in a text field is replaced rather than thrown about.
  const std::string json = requestJson.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  m_param = encryptDES ? DesProtect::ToDESEncrypt(json, UserInfoManager::instance().encryptKey) : json;
  // Starts from a fresh form, so a repeated Send cannot leave two param fields in it.
  wwwForm = engine::WebForm();
  wwwForm.AddField("param", m_param);
  ProtocolManager::instance().Send(shared_from_this());
}

void ProtocolBase::PlayResult(const std::string& error, const std::string& result, ProtocolBase& protocol) {
  // A copy: a handler may add handlers or drop the request without upsetting the walk.
  const std::vector<ProtocolResultHandler> handlers = ResultHander;
  for (const auto& handler : handlers) {
    if (handler) handler(error, result, protocol);
  }
}

}  // namespace tesmaru
