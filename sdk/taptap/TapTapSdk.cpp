/*
 * Simulates login, logout and the current-user query as tasks that a ticker completes. Queries and
 * logouts wait on timers, while a login waits in m_pendingLogin for a button or an automatic
 * answer. Account changes made by a login, a logout or TapTapControl pass through SetState, which
 * saves them to the state file, and Init reads that file back. Reset raises m_generation so that
 * tasks begun earlier cancel themselves.
 */
#include "sdk/taptap/TapTapSdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/json/BoundedJson.h"
#include "platform/crypto/Crypto.h"
#include "sdk/common/SdkRuntime.h"
#include "sdk/taptap/TapTapControl.h"
#include "sdk/taptap/TapTapLoginWindow.h"

namespace sdk {

namespace {

bool IsHttpUrl(const std::string& url) { return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0; }

}  // namespace

TapTapSdk& TapTapSdk::Get() {
  static TapTapSdk sdk;
  return sdk;
}

TapTapSdk::TapTapSdk() {
  SdkRuntime::Get().AddTicker([this](float dt) { Tick(dt); });
}

bool TapTapSdk::Init(const TapTapConfig& config) {
  // All checks come before the first assignment, so a refused call leaves an earlier configuration
  // in place.
  if (config.clientId.empty() || config.clientToken.empty()) {
    engine::Log::Error("TapTap SDK stand-in: init refused, the client id and token must be set");
    return false;
  }
  if (!config.serverUrl.empty() && !IsHttpUrl(config.serverUrl)) {
    engine::Log::Error("TapTap SDK stand-in: init refused, the server address must be http(s)");
    return false;
  }
  m_config = config;
  m_initialised = true;
  Load();
  engine::Log::Info("TapTap SDK stand-in initialised for client " + config.clientId +
                    (config.region == TapTapConfig::Region::China ? " (mainland China)" : " (global)"));
  return true;
}

void TapTapSdk::Reset() {
  ++m_generation;
  m_initialised = false;
  m_config = {};
  // The fields are cleared directly because SetState would save the empty state over the file.
  m_account.reset();
  m_loggedIn = false;
  // Nobody is left waiting: a login on screen is cancelled, and tasks still on their timer
  // see the new generation and cancel themselves.
  if (m_pendingLogin) m_pendingLogin->SetCanceled();
  m_pendingLogin.reset();
  m_autoAnswerPending = false;
  TapTapLoginWindow::Get().Hide();
}

void TapTapSdk::After(float seconds, std::function<void()> fn) { m_timers.push_back({seconds, std::move(fn)}); }

void TapTapSdk::Tick(float dt) {
  // Due timers are moved out before any runs, because a callback may call After, and growing
  // m_timers would invalidate the iterator. A timer added that way waits for the next Tick.
  std::vector<Timer> due;
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    it->remaining -= dt;
    // The small tolerance absorbs float rounding: 0.1 s less five ticks of 0.02 s may leave a tiny
    // remainder instead of zero, which would cost one more tick.
    if (it->remaining <= 1e-4f) {
      due.push_back(std::move(*it));
      it = m_timers.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& t : due) t.fn();
  // The automatic answer is given here and not inside LoginWithTapTap, so the caller holds its
  // task before it completes. The flag is cleared first, so each login is answered this way at
  // most once.
  if (m_autoAnswerPending && m_pendingLogin) {
    m_autoAnswerPending = false;
    switch (TapTapControl::Get().loginOutcome()) {
      case TapLoginOutcome::Authorise:
        Authorise();
        break;
      case TapLoginOutcome::Cancel:
        Cancel();
        break;
      case TapLoginOutcome::Fail: {
        auto task = m_pendingLogin;
        // The pending login is cleared before the task faults, so code that reacts to the fault
        // can start another login.
        m_pendingLogin.reset();
        TapTapLoginWindow::Get().Hide();
        task->SetFaulted("the TapTap authorisation failed");
        break;
      }
      case TapLoginOutcome::Wait:
        break;
    }
  }
}

std::shared_ptr<TapTapSdk::UserTask> TapTapSdk::GetCurrentUser() {
  auto task = std::make_shared<UserTask>();
  if (!m_initialised) {
    task->SetFaulted("the TapTap SDK is not initialised");
    return task;
  }
  int generation = m_generation;
  After(TapTapControl::Get().taskDelay(), [this, task, generation] {
    if (generation != m_generation) return task->SetCanceled();
    // The state is read when the timer ends, not when the query began, so a logout completed in
    // between gives an empty result.
    task->SetResult(m_loggedIn ? m_account : std::nullopt);
  });
  return task;
}

std::shared_ptr<TapTapSdk::LoginTask> TapTapSdk::LoginWithTapTap() {
  auto task = std::make_shared<LoginTask>();
  if (!m_initialised) {
    task->SetFaulted("the TapTap SDK is not initialised");
    return task;
  }
  // There is one window and one pending slot, so a second login faults and leaves the first
  // waiting.
  if (m_pendingLogin) {
    task->SetFaulted("a TapTap login is already waiting for the player");
    return task;
  }
  m_pendingLogin = task;
  const std::string nickname = m_account ? m_account->nickname : std::string();
  TapTapLoginWindow::Get().Show("Tesmaru", nickname, [this] { Authorise(); }, [this] { Cancel(); });
  // The outcome is looked at again in Tick; if it has become Wait by then, the window stays for
  // the player.
  m_autoAnswerPending = TapTapControl::Get().loginOutcome() != TapLoginOutcome::Wait;
  return task;
}

void TapTapSdk::Authorise() {
  // Does nothing without a pending login, so a press after the login has been settled has no
  // effect.
  if (!m_pendingLogin) return;
  auto task = m_pendingLogin;
  m_pendingLogin.reset();
  TapTapLoginWindow::Get().Hide();
  // A known account is reused, which keeps its object id across logout and login. SetState is
  // given a value in both cases, so m_account can be dereferenced below.
  SetState(m_account ? *m_account : MakeAccount(), true);
  engine::Log::Info("TapTap SDK stand-in: the player authorised the login");
  task->SetResult(*m_account);
}

void TapTapSdk::Cancel() {
  if (!m_pendingLogin) return;
  auto task = m_pendingLogin;
  m_pendingLogin.reset();
  TapTapLoginWindow::Get().Hide();
  engine::Log::Info("TapTap SDK stand-in: the player cancelled the login");
  task->SetCanceled();
}

std::shared_ptr<TapTapSdk::LogoutTask> TapTapSdk::Logout() {
  auto task = std::make_shared<LogoutTask>();
  if (!m_initialised) {
    task->SetFaulted("the TapTap SDK is not initialised");
    return task;
  }
  int generation = m_generation;
  After(TapTapControl::Get().taskDelay(), [this, task, generation] {
    if (generation != m_generation) return task->SetCanceled();
    // The account stays and only the flag goes down, so a later login returns the same user.
    SetState(m_account, false);
    task->SetResult(true);
  });
  return task;
}

bool TapTapSdk::loginWindowVisible() const { return TapTapLoginWindow::Get().visible(); }

TapUser TapTapSdk::MakeAccount() const {
  TapUser user;
  user.objectId = platform::crypto::RandomHex(12);
  const std::string& nickname = TapTapControl::Get().newAccountNickname();
  // Without a set nickname, the last four characters of the id tell accounts apart: an id ending
  // in "3f9a" gives "TapTap玩家3f9a".
  user.nickname = nickname.empty() ? "TapTap玩家" + user.objectId.substr(user.objectId.size() - 4) : nickname;
  // The "invalid" top-level domain is reserved, so this address does not resolve to a real host.
  user.avatar = "https://avatar.taptap-standin.invalid/" + user.objectId + ".png";
  return user;
}

void TapTapSdk::SetState(std::optional<TapUser> account, bool loggedIn) {
  m_account = std::move(account);
  // Keeps the rule that nobody is logged in without an account: a true flag with an empty account
  // is stored as false.
  m_loggedIn = loggedIn && m_account.has_value();
  Save();
}

void TapTapSdk::Load() {
  const std::string path = SdkRuntime::Get().DataFile(kStateFile);
  // An empty path means there is nowhere to keep state, so the memory is left as it is; Save makes
  // the same test.
  if (path.empty()) return;
  std::ifstream in(path);
  // A file that cannot be opened, as on a first run, is passed over without a warning.
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json doc = engine::ParseBoundedJsonLogged(text.str(), path);
  const nlohmann::json* account = doc.is_object() && doc.contains("account") ? &doc["account"] : nullptr;
  if (!account || !account->is_object() || !(*account)["objectId"].is_string() ||
      (*account)["objectId"].get<std::string>().empty()) {
    engine::Log::Warning("TapTap SDK stand-in: " + path + " holds no readable account; starting without one");
    return;
  }
  TapUser user;
  user.objectId = (*account)["objectId"].get<std::string>();
  user.nickname = account->value("nickname", "");
  user.avatar = account->value("avatar", "");
  m_account = user;
  // A file without the flag counts as logged out, though its account is still remembered.
  m_loggedIn = doc.value("loggedIn", false);
}

void TapTapSdk::Save() const {
  const std::string path = SdkRuntime::Get().DataFile(kStateFile);
  if (path.empty()) return;
  nlohmann::json doc = nlohmann::json::object();
  if (m_account) {
    doc["account"] = {{"objectId", m_account->objectId}, {"nickname", m_account->nickname},
                      {"avatar", m_account->avatar}};
  }
  doc["loggedIn"] = m_loggedIn;
  std::error_code ec;
  // An error here is not reported by itself, because opening the file below then fails and is
  // logged.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // The text goes to a temporary file that is renamed over the real one, so a failed write leaves
  // the previous state file whole.
  const std::string temp = path + ".tmp";
  // Mode 0600 lets only the owner read and write the file.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  if (ok) {
    const std::string text = doc.dump(2) + "\n";
    // A short write counts as failure. The fsync comes before the rename so that the new name does
    // not point at data not yet flushed.
    ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // The close stands on the left of the test so that it runs even when the write failed; the
    // other way round, the descriptor would leak.
    ok = (::close(fd) == 0) && ok;
  }
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    engine::Log::Error("TapTap SDK stand-in: could not write " + path);
  }
}

}  // namespace sdk
