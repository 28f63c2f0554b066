/*
 * Carries out the game's money operations: logins, reward tickets, the saving pot and withdrawals.
 * Each operation reads the clock once and works inside one store transaction; those that take a
 * token go through ForPlayer, which authenticates and rolls the account to the current day before
 * running the work. The work changes an in-memory Account and must save it with UpdateAccount.
 * Balance changes to an existing account pass through SetBalance, so the ledger follows them.
 * Metrics are counted after the transaction returns.
 */
#include "server/economy/Economy.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

#include "platform/crypto/Crypto.h"
#include "server/core/KeyHash.h"
#include "server/metrics/Metrics.h"

namespace server {
namespace {

using nlohmann::json;

constexpr std::int64_t kMaxCoins = INT32_MAX;  // the client keeps coins in 32 bits

// Rounds to the nearest millisecond, so a lifetime of 0.001 seconds becomes 1 ms and not 0.
std::int64_t ToMs(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1000.0)); }

// Uniform in [lo, hi] from the CSPRNG.
std::int64_t UniformInt(std::int64_t lo, std::int64_t hi) {
  // Covers an empty range as well as a single value. With hi equal to lo - 1 the modulus below
  // would be zero.
  if (hi <= lo) return lo;
  auto bytes = platform::crypto::RandomBytes(8);
  std::uint64_t r = 0;
  for (auto b : bytes) r = (r << 8) | b;
  // The span counts both ends: for 100 to 500 it is 401, so the remainder runs from 0 to 400.
  return lo + static_cast<std::int64_t>(r % static_cast<std::uint64_t>(hi - lo + 1));
}

// Makes a random version 4 UUID: the high half of byte 6 is set to 4 and the top two bits of byte
// 8 to binary 10. The 32 hex digits are then cut into groups of 8, 4, 4, 4 and 12.
std::string NewUuid() {
  auto b = platform::crypto::RandomBytes(16);
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);
  std::string hex = platform::crypto::ToHex(b);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

// Stops at the ceiling instead of overflowing, so less than `add` may be credited. Callers that
// report a gain take the difference of balances.
std::int64_t AddCoins(std::int64_t money, std::int64_t add) { return std::min(kMaxCoins, money + add); }

}  // namespace

std::int64_t Economy::SystemNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Economy::Economy(const ServerConfig& config, Store& store, Clock clock)
    : m_config(config), m_store(store), m_clock(std::move(clock)), m_days(config.utcOffsetMinutes) {}

// Writes the ledger entry first, because its change is worked out from the old balance still in
// `a`. Only the copy in memory is updated; the caller must save the account.
void Economy::SetBalance(StoreSession& s, Account& a, std::int64_t money, const char* source,
                   const char* request, const std::string& ref, std::int64_t now) const {
  s.AppendLedger(LedgerEntry{0, a.id, money - a.money, money, source, request, ref, now});
  a.money = money;
}

// Resets the daily counters when the stored day is not today, whether one day or many have passed.
// Works on the copy in memory, so it repeats on later requests until one of them saves the
// account.
void Economy::RollDay(Account& a, std::int64_t now) const {
  std::int64_t today = m_days.DayOf(now);
  if (a.day == today) return;
  // Has to precede the reset of potPending, or the coins waiting to mature would be lost.
  a.potUsable = AddCoins(a.potUsable, a.potPending);
  a.potPending = 0;
  a.potCollectedToday = 0;
  a.potTakenToday = false;
  a.videosToday = 0;
  a.drawsToday = 0;
  a.day = today;
}

// 1 means the pot cannot be collected, because it was taken today or holds less than the minimum;
// 0 means it can.
int Economy::CollectStatus(const Account& a) const {
  return (a.potTakenToday || a.potUsable < m_config.potMinTake) ? 1 : 0;
}

// todayCollect shows the pending share. When shares do not wait for the next day, new ones appear
// in usableNum instead.
json Economy::PotFields(const Account& a) const {
  return json{{"todayCollect", a.potPending}, {"usableNum", a.potUsable}, {"collectStatus", CollectStatus(a)}};
}

// Sets `code` only when it returns nothing. A bad token and a disabled or missing account get
// different codes, though the client goes back to its login scene on both.
std::optional<Account> Economy::Authenticate(StoreSession& s, const std::string& token,
                                             std::int64_t now, ResultCode& code) {
  if (token.empty()) {
    code = ResultCode::kTokenInvalid;
    return std::nullopt;
  }
  auto id = s.SessionAccount(KeyHash(token), now);
  if (!id) {
    code = ResultCode::kTokenInvalid;
    return std::nullopt;
  }
  auto account = s.AccountById(*id);
  if (!account || account->disabled) {
    code = ResultCode::kAccountUnavailable;
    return std::nullopt;
  }
  // The first request of a day counts the player as active that day (and again on later
  // requests until one of them saves the rolled-over account, which is harmless).
  if (account->day != m_days.DayOf(now)) s.RecordActiveDay(account->id, m_days.DayOf(now));
  // Must follow the check above, which needs the day as stored; rolling first would make every
  // request look like a repeat visit.
  RollDay(*account, now);
  return account;
}

// The shared tail of both logins; the caller has already refused disabled accounts. Saves the
// account, which also stores profile fields the caller changed, then opens a new session.
Answer Economy::Login(StoreSession& s, Account& a, std::int64_t now) {
  s.RecordActiveDay(a.id, m_days.DayOf(now));
  RollDay(a, now);
  s.UpdateAccount(a);
  s.DeleteExpired(now);
  std::string token = platform::crypto::RandomHex(16);
  // The store gets the hash only; the token itself leaves in the answer and cannot be read back
  // later.
  s.InsertSession(KeyHash(token), a.id, now + ToMs(m_config.tokenLifetimeSeconds));
  std::string share = m_config.shareUrl;
  // Replaces the first placeholder only; 8 is the length of "{userId}".
  if (auto at = share.find("{userId}"); at != std::string::npos)
    share.replace(at, 8, std::to_string(a.id));
  Answer answer;
  // luckTime is held at 0 or above because the configured limit may be lower than the draws
  // already made today.
  answer.fields = json{{"money", a.money},
                       {"nickname", a.nickname},
                       {"headimgurl", a.avatar},
                       {"token", token},
                       {"uuid", a.uuid},
                       {"userId", a.id},
                       {"luckTime", std::max(0, m_config.drawsPerDay - a.drawsToday)},
                       {"shareUrl", share}};
  answer.fields.update(PotFields(a));
  return answer;
}

void Economy::PurgeLapsed() const {
  const std::int64_t now = m_clock();
  m_store.Transact([&](StoreSession& s) { s.DeleteExpired(now); });
}

Answer Economy::LoginByUuid(const std::string& uuid) {
  Answer answer;
  const std::int64_t now = m_clock();
  m_store.Transact([&](StoreSession& s) {
    // An empty uuid is not looked up. Unknown and disabled accounts answer alike here, whereas
    // TapLogin reports a disabled one by its own code.
    auto account = uuid.empty() ? std::nullopt : s.AccountByUuid(uuid);
    if (!account || account->disabled) {
      answer = Answer::Fail(ResultCode::kAccountUnavailable);
      return;
    }
    answer = Login(s, *account, now);
  });
  return answer;
}

// Finds the account by the profile's objectId and creates it on first sight, then logs in. The
// signup coins, the account and the session are committed together.
Answer Economy::TapLogin(const TapProfile& p) {
  Answer answer;
  const std::int64_t now = m_clock();
  std::int64_t firstCoins = 0;  // counted once the new account is committed
  m_store.Transact([&](StoreSession& s) {
    auto account = s.AccountByObjectId(p.objectId);
    if (!account) {
      Account a;
      a.uuid = NewUuid();
      a.objectId = p.objectId;
      a.money = m_config.firstCoins;
      a.createdAt = now;
      a.day = m_days.DayOf(now);
      a.id = s.InsertAccount(a);
      // The id comes from the insert, so the ledger entry must follow it. A start with no coins
      // gets no entry.
      if (a.money != 0)
        s.AppendLedger(LedgerEntry{0, a.id, a.money, a.money, ledger::kSignup, "login/tapLogin", "", now});
      firstCoins = a.money;
      account = a;
    } else if (account->disabled) {
      answer = Answer::Fail(ResultCode::kAccountDisabled);
      return;
    }
    // Profile and device fields are refreshed on each login, for new and old accounts alike; Login
    // saves them.
    account->nickname = p.nickname;
    account->avatar = p.avatar;
    account->imei = p.imei;
    account->oaid = p.oaid;
    account->androidId = p.androidId;
    answer = Login(s, *account, now);
  });
  Metrics::Global().CountCoins(ledger::kSignup, firstCoins);
  return answer;
}

// Walks the bands, subtracting each weight that does not cover the pick. With weights 70, 25 and
// 5, a pick of 80 passes the small band, leaves 10, and lands in the middle one.
std::int64_t Economy::DrawPrize() const {
  const PrizeTier* tiers[] = {&m_config.smallPrize, &m_config.middlePrize, &m_config.largePrize};
  std::int64_t total = 0;
  for (auto* t : tiers) total += t->weight;
  std::int64_t pick = UniformInt(0, total - 1);
  for (auto* t : tiers) {
    if (pick < t->weight) return UniformInt(t->minCoins, t->maxCoins);
    pick -= t->weight;
  }
  // Reached when the weights are all 0, which FromJson refuses but a config built in code could
  // hold.
  return m_config.smallPrize.minCoins;
}

// Runs `work` in one transaction for the player `token` signs in; a missing, unknown or
// expired token answers its result code and runs nothing.
Answer Economy::ForPlayer(const std::string& token, const PlayerWork& work) {
  Answer answer;
  // Read outside the transaction, so a retried run sees the same time.
  const std::int64_t now = m_clock();
  m_store.Transact([&](StoreSession& s) {
    answer = Answer{};  // a store that retries the transaction runs this again
    ResultCode code{};
    auto account = Authenticate(s, token, now, code);
    if (!account) {
      answer = Answer::Fail(code);
      return;
    }
    // Nothing is saved after this call: work that changes the account has to call UpdateAccount
    // itself.
    work(s, *account, now, answer);
  });
  return answer;
}

// Fixes the prize when the ticket is issued, not when it is claimed. A draw uses up its daily
// allowance here, while a video counts only once it is claimed, so unwatched videos cost the
// player nothing.
Answer Economy::IssueTicket(const std::string& token, TicketKind kind) {
  return ForPlayer(token, [&](StoreSession& s, Account& a, std::int64_t now, Answer& answer) {
    VideoTicket t;
    if (kind == TicketKind::kDraw) {
      if (a.drawsToday >= m_config.drawsPerDay) {
        answer = Answer::Fail(ResultCode::kDrawsUsedUp);
        return;
      }
      a.drawsToday += 1;
      t.prize = DrawPrize();
    } else {
      if (a.videosToday >= m_config.videosPerDay) {
        answer = Answer::Fail(ResultCode::kVideoLimitReached);
        return;
      }
      t.prize = UniformInt(m_config.videoCoinsMin, m_config.videoCoinsMax);
    }
    std::string key = platform::crypto::RandomHex(16);
    const auto& units = m_config.rewardedAdUnits;
    t.keyHash = KeyHash(key);
    t.accountId = a.id;
    t.kind = kind;
    // Relies on a non-empty unit list, which FromJson enforces.
    t.adUnit = units[static_cast<std::size_t>(UniformInt(0, static_cast<std::int64_t>(units.size()) - 1))];
    t.issuedAt = now;
    t.expiresAt = now + ToMs(m_config.videoKeyLifetimeSeconds);
    // A player holds a bounded number of unclaimed keys: past it the oldest are withdrawn,
    // so asking for keys without end cannot grow the table.
    s.TrimOpenTickets(a.id, now, m_config.videoMaxOpenKeys - 1);
    // Trimming left room for this one: with the default limit of 20, at most 19 open keys are kept
    // before the insert.
    s.InsertTicket(t);
    s.UpdateAccount(a);
    // The only time the plain key is given out. VideoComplete expects it back together with the
    // same ad unit.
    answer.fields = json{{"videoKey", key}, {"videoKey2", t.adUnit}};
    if (kind == TicketKind::kDraw)
      answer.fields["luckTime"] = std::max(0, m_config.drawsPerDay - a.drawsToday);
  });
}

Answer Economy::StartVideo(const std::string& token) { return IssueTicket(token, TicketKind::kVideo); }

Answer Economy::LuckyDraw(const std::string& token) { return IssueTicket(token, TicketKind::kDraw); }

// Claims a ticket of either kind. The checks that refuse a claim come before any change, and the
// first one that fails decides the answer.
Answer Economy::VideoComplete(const std::string& token, const std::string& videoKey,
                              const std::string& adUnit) {
  std::int64_t issued = 0;
  const char* source = ledger::kVideo;
  Answer result = ForPlayer(token, [&](StoreSession& s, Account& a, std::int64_t now, Answer& answer) {
    // A key of another player is reported exactly like one that does not exist.
    auto t = videoKey.empty() ? std::nullopt : s.TicketByHash(KeyHash(videoKey));
    if (!t || t->accountId != a.id || t->adUnit != adUnit) {
      answer = Answer::Fail(ResultCode::kVideoKeyInvalid);
      return;
    }
    // Tested before expiry, so a key already claimed still reads as used after its lifetime has
    // run out.
    if (t->usedAt != 0) {
      answer = Answer::Fail(ResultCode::kVideoKeyUsed);
      return;
    }
    if (now > t->expiresAt) {
      answer = Answer::Fail(ResultCode::kVideoKeyExpired);
      return;
    }
    // With the default of 5 seconds, a claim 4999 ms after issue is refused and one at 5000 ms
    // passes.
    if (now - t->issuedAt < ToMs(m_config.minWatchSeconds)) {
      answer = Answer::Fail(ResultCode::kVideoTooEarly);
      return;
    }
    // Checked again because several keys can be open at once, each issued while the count was
    // still below the limit. Draw tickets were counted when issued.
    if (t->kind == TicketKind::kVideo && a.videosToday >= m_config.videosPerDay) {
      answer = Answer::Fail(ResultCode::kVideoLimitReached);
      return;
    }
    // Conditional, so that of two nodes claiming one key at once only one pays.
    if (!s.MarkTicketUsed(t->keyHash, now)) {
      answer = Answer::Fail(ResultCode::kVideoKeyUsed);
      return;
    }
    if (t->kind == TicketKind::kVideo) a.videosToday += 1;
    std::int64_t before = a.money;
    SetBalance(s, a, AddCoins(a.money, t->prize), t->kind == TicketKind::kVideo ? ledger::kVideo : ledger::kWheel,
         "ad/videoComplete", t->keyHash, now);
    // The pot's share comes on top of the prize and is not taken from it. Integer division rounds
    // down: 20 percent of 104 gives 20.
    std::int64_t toPot = t->prize * m_config.potSharePercent / 100;
    // Limits the share to what is left of the daily cap: with 1990 of 2000 collected, a share of
    // 20 becomes 10. If the cap was lowered below the amount collected, the result is 0.
    toPot = std::clamp<std::int64_t>(m_config.potDailyCap - a.potCollectedToday, 0, toPot);
    a.potCollectedToday += toPot;
    if (m_config.potMaturesNextDay)
      a.potPending = AddCoins(a.potPending, toPot);
    else
      a.potUsable = AddCoins(a.potUsable, toPot);
    s.UpdateAccount(a);
    // The credited amount, which is below the prize when the balance meets the coin ceiling.
    issued = a.money - before;
    if (t->kind == TicketKind::kDraw) source = ledger::kWheel;
    answer.fields = json{{"money", a.money}, {"addMoney", a.money - before}, {"addSavingPotMoney", toPot}};
    answer.fields.update(PotFields(a));
  });
  Metrics::Global().CountCoins(source, issued);
  return result;
}

// Gives the balance and, per configured option id, the withdrawals since today's start and since
// time 0, meaning all of them. That is two store queries per option.
void Economy::AddCashCounts(StoreSession& s, const Account& a, std::int64_t now, json& fields) const {
  json daily = json::object(), all = json::object();
  const std::int64_t dayStart = m_days.DayStart(m_days.DayOf(now));
  for (const auto& o : m_config.cashOptions) {
    daily[std::to_string(o.id)] = s.CountWithdrawals(a.id, o.id, dayStart);
    all[std::to_string(o.id)] = s.CountWithdrawals(a.id, o.id, 0);
  }
  fields["money"] = a.money;
  fields["receiveMoneyDaily"] = std::move(daily);
  fields["receiveMoneyAll"] = std::move(all);
}

Answer Economy::CashInfo(const std::string& token) {
  return ForPlayer(token, [&](StoreSession& s, Account& a, std::int64_t now, Answer& answer) {
    AddCashCounts(s, a, now, answer.fields);
  });
}

// A non-empty requestId makes the call repeatable: a second application with the same id gets the
// first answer back and costs nothing.
Answer Economy::ApplyCash(const std::string& token, int optionId, const std::string& requestId) {
  // Stays null when the application is refused or merely replayed, so neither is counted as a
  // withdrawal.
  const char* status = nullptr;
  Answer result = ForPlayer(token, [&](StoreSession& s, Account& a, std::int64_t now, Answer& answer) {
    // Keyed by player too, so that one player's ids never answer another's application.
    const std::string mine = requestId.empty() ? "" : KeyHash(std::to_string(a.id) + "\n" + requestId);
    if (auto first = mine.empty() ? std::nullopt : s.CashRequestByHash(mine)) {
      // The saved answer shows the balance and counts as they were at the first application.
      // Parsing does not throw; unreadable text yields a non-object and answers kInternal.
      answer.fields = json::parse(first->answer, nullptr, false);
      if (!answer.fields.is_object()) answer = Answer::Fail(ResultCode::kInternal);
      return;
    }
    const CashOption* o = m_config.FindCashOption(optionId);
    if (!o) {
      answer = Answer::Fail(ResultCode::kCashOptionUnknown);
      return;
    }
    const std::int64_t dayStart = m_days.DayStart(m_days.DayOf(now));
    // With a dailyCount of 0 the option can never be taken, since 0 is not read as unlimited.
    if (s.CountWithdrawals(a.id, o->id, dayStart) >= o->dailyCount) {
      answer = Answer::Fail(ResultCode::kCashDailyLimit);
      return;
    }
    if (s.CountWithdrawals(a.id, o->id, 0) >= o->allCount) {
      answer = Answer::Fail(ResultCode::kCashTotalLimit);
      return;
    }
    if (a.money < o->needMoney) {
      answer = Answer::Fail(ResultCode::kNotEnoughCoins);
      return;
    }
    Withdrawal w;
    w.accountId = a.id;
    w.optionId = o->id;
    w.amount = o->amount;
    w.coins = o->needMoney;
    w.createdAt = now;
    // An option without review is due at once, and so is a reviewed one when reviewSeconds is 0;
    // both are recorded as paid straight away.
    w.dueAt = o->isCheck ? now + ToMs(m_config.reviewSeconds) : now;
    w.status = w.dueAt <= now ? WithdrawalStatus::kPaid : WithdrawalStatus::kUnderReview;
    w.settledAt = w.status == WithdrawalStatus::kPaid ? now : 0;
    // Inserted before the coins are taken because the ledger entry refers to the withdrawal's id.
    const std::int64_t id = s.InsertWithdrawal(w);
    SetBalance(s, a, a.money - o->needMoney, ledger::kWithdrawal, "cash/applyCash", std::to_string(id), now);
    s.UpdateAccount(a);
    status = w.status == WithdrawalStatus::kPaid ? "paid" : "review";
    // Counted after the insert, so the answer takes in the withdrawal just made.
    AddCashCounts(s, a, now, answer.fields);
    // Saved in the same transaction as the withdrawal. Refused applications return earlier and are
    // not saved, so the same id may be tried again.
    if (!mine.empty()) s.PutCashRequest(CashRequest{mine, a.id, id, answer.fields.dump(), now});
  });
  if (status) Metrics::Global().CountWithdrawal(status);
  return result;
}

Answer Economy::CashRecords(const std::string& token) {
  return ForPlayer(token, [&](StoreSession& s, Account& a, std::int64_t now, Answer& answer) {
    // Runs before the list is read, so that reviews due by now are shown as settled.
    s.SettleDue(now);
    json list = json::array();
    for (const auto& w : s.Withdrawals(a.id)) {
      // A rejected application was refunded; the client could only show it as pending.
      // Whole seconds left, rounded down as a countdown counts: a day's review asked for a
      // moment after applying reads 23:59:59, not a full day (which the client's clock
      // face, hours within the day, would show as 00:00:00).
      if (w.status == WithdrawalStatus::kRejected) continue;
      std::int64_t left = w.status == WithdrawalStatus::kUnderReview
                              ? std::max<std::int64_t>(0, (w.dueAt - now) / 1000)
                              : 0;
      list.push_back(json{{"createTime", m_days.Format(w.createdAt)},
                          {"amount", w.amount},
                          {"cashStatus", static_cast<int>(w.status)},
                          {"checkCutDown", left}});
    }
    answer.fields["list"] = std::move(list);
  });
}

// Moves the whole usable pot into the balance, at most once a day.
Answer Economy::ReceiveSavingPot(const std::string& token) {
  std::int64_t issued = 0;
  Answer result = ForPlayer(token, [&](StoreSession& s, Account& a, std::int64_t now, Answer& answer) {
    if (CollectStatus(a) == 1) {
      answer = Answer::Fail(ResultCode::kSavingPotUnavailable);
      return;
    }
    std::int64_t before = a.money;
    SetBalance(s, a, AddCoins(a.money, a.potUsable), ledger::kPot, "savingPot/receiveSavingPot", "", now);
    // Cleared only after SetBalance has used the amount. Pending coins are left alone and mature
    // when the day rolls over.
    a.potUsable = 0;
    // Blocks another collection until RollDay clears it, even if new shares reach the usable pot
    // today.
    a.potTakenToday = true;
    s.UpdateAccount(a);
    issued = a.money - before;
    answer.fields = json{{"money", a.money}, {"addNum", a.money - before}};
    answer.fields.update(PotFields(a));
  });
  Metrics::Global().CountCoins(ledger::kPot, issued);
  return result;
}

}  // namespace server
