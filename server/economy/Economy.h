#pragma once
// The game's rules on the server: accounts and sessions, rewarded videos and the wheel,
// the saving pot and withdrawals. Each operation runs in one store transaction and answers
// a result code with the members the client reads.
#include <cstdint>
#include <functional>
#include <string>

#include "server/core/ServerConfig.h"
#include "server/economy/Answer.h"
#include "server/economy/DayClock.h"
#include "server/economy/TapProfile.h"
#include "server/store/Store.h"

namespace server {

class Economy {
 public:
  // Milliseconds since the epoch; tests pass their own.
  using Clock = std::function<std::int64_t()>;
  static std::int64_t SystemNow();

  Economy(const ServerConfig& config, Store& store, Clock clock = &Economy::SystemNow);

  Answer LoginByUuid(const std::string& uuid);
  // Deletes lapsed sessions and video keys (run on a timer by Housekeeper, and at logins).
  void PurgeLapsed() const;
  // Creates the account the first time an objectId is seen.
  Answer TapLogin(const TapProfile& profile);
  Answer StartVideo(const std::string& token);
  Answer LuckyDraw(const std::string& token);
  Answer VideoComplete(const std::string& token, const std::string& videoKey,
                       const std::string& adUnit);
  Answer CashInfo(const std::string& token);
  // `requestId` is the client's name for this application, the same in every resend of it:
  // an application whose id was applied already is answered with the first answer and not
  // applied again. Without one (older clients) every request is a new application.
  Answer ApplyCash(const std::string& token, int optionId, const std::string& requestId = "");
  Answer CashRecords(const std::string& token);
  Answer ReceiveSavingPot(const std::string& token);

  const DayClock& days() const { return m_days; }

 private:
  // The signed-in account, brought to today; none with `code` set.
  std::optional<Account> Authenticate(StoreSession& s, const std::string& token,
                                      std::int64_t now, ResultCode& code);
  void RollDay(Account& account, std::int64_t now) const;
  // Sets the balance to `money` and writes the change to the ledger (same transaction).
  void SetBalance(StoreSession& s, Account& account, std::int64_t money, const char* source,
            const char* request, const std::string& ref, std::int64_t now) const;
  Answer Login(StoreSession& s, Account& account, std::int64_t now);
  using PlayerWork = std::function<void(StoreSession&, Account&, std::int64_t now, Answer&)>;
  Answer ForPlayer(const std::string& token, const PlayerWork& work);
  Answer IssueTicket(const std::string& token, TicketKind kind);
  nlohmann::json PotFields(const Account& account) const;
  void AddCashCounts(StoreSession& s, const Account& account, std::int64_t now,
                     nlohmann::json& fields) const;
  int CollectStatus(const Account& account) const;
  std::int64_t DrawPrize() const;

  const ServerConfig& m_config;
  Store& m_store;
  Clock m_clock;
  DayClock m_days;
};

}  // namespace server
