#pragma once
// The operator's web console: sign-in, the withdrawal queue, player pages and the
// economy's figures, as server-rendered pages with plain forms. It answers requests of its
// own listener (never the game's port); nothing but the sign-in form is served without a
// session. Sessions live in the store (a digest of the cookie's token), so they survive a
// restart and work across nodes; every state-changing form carries the session's CSRF
// token, and changes go through the same Operator operations as the admin command.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/console/ConsoleText.h"
#include "server/console/SignInThrottle.h"
#include "server/core/ServerConfig.h"
#include "server/economy/DayClock.h"
#include "server/economy/Economy.h"
#include "server/http/HttpMessage.h"
#include "server/store/Store.h"

namespace server {

class ConsolePage;

class Console {
 public:
  static constexpr const char* kSessionCookie = "tesmaru_console";
  static constexpr const char* kSignInCookie = "tesmaru_console_signin";
  static constexpr const char* kLangCookie = "tesmaru_console_lang";

  struct Options {
    // Where the chart library's files are (uPlot.iife.min.js, uPlot.min.css); without
    // them the economy page shows its tables only.
    std::string staticDir;
  };

  Console(const ServerConfig& config, Store& store, Options options, Economy::Clock clock = &Economy::SystemNow);

  http::Response Handle(const http::Request& request);
  http::Handler AsHandler() {
    return [this](const http::Request& r) { return Handle(r); };
  }

 private:
  struct Visit {
    const http::Request& request;
    ConsoleLang lang;
    std::int64_t now;
    std::optional<ConsoleSession> session;
    std::string tokenHash;
  };

  http::Response Route(const http::Request& request);
  http::Response SignInForm(const Visit& v, std::string_view noticeKey, int status, std::string notice = {});
  http::Response SignIn(const Visit& v);
  http::Response SignOut(const Visit& v);
  http::Response Language(const Visit& v);
  http::Response Static(const std::string& name) const;
  http::Response WithdrawalQueue(Visit& v);
  http::Response ConfirmDecision(Visit& v);
  http::Response Decide(Visit& v);
  http::Response Players(Visit& v);
  http::Response Player(Visit& v, std::int64_t id);
  http::Response Grant(Visit& v, std::int64_t id);
  http::Response EconomyPage(Visit& v);
  http::Response Audit(Visit& v);

  ConsolePage SignedInPage(Visit& v, std::string_view titleKey, std::string nav);
  http::Response Page(const ConsolePage& page, int status = 200) const;
  http::Response Message(const Visit& v, int status, std::string_view key) const;
  http::Response Redirect(const std::string& to) const;
  std::string SessionCookie(const std::string& value, double seconds, bool secure) const;
  std::string Time(std::int64_t ms) const { return m_days.Format(ms); }
  // Notices shown once on the next page of the same session.
  void Flash(const Visit& v, std::string kind, std::string text);
  void TakeFlash(const Visit& v, ConsolePage& page);

  const ServerConfig& m_config;
  Store& m_store;
  Options m_options;
  Economy::Clock m_clock;
  DayClock m_days;
  SignInThrottle m_throttle;
  std::mutex m_flashMutex;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> m_flash;
};

}  // namespace server
