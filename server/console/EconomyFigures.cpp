/*
 * Builds a gap-free run of days and pours three store queries into it: player counts, ledger coins
 * and withdrawal cash. The rows are created first, and an index by day number then leads each
 * query result to its row, so days without results keep their zeros. Cash is summed as whole fen,
 * which avoids rounding, and turned into yuan text separately.
 */
#include "server/console/EconomyFigures.h"

#include <map>

namespace server {

std::int64_t EconomyFigures::CashFen(std::string_view amount) {
  std::int64_t whole = 0;
  std::size_t i = 0;
  bool any = false;
  // The bound on `whole` stops the loop after ten significant digits at most, so neither this
  // product nor the later one by 100 can overflow.
  for (; i < amount.size() && amount[i] >= '0' && amount[i] <= '9' && whole < 1000000000; ++i, any = true)
    whole = whole * 10 + (amount[i] - '0');
  std::int64_t fen = 0;
  if (i < amount.size() && amount[i] == '.') {
    ++i;
    // The first decimal counts tens of fen, the second single fen, and further ones are ignored:
    // "1.239" gives 100 + 20 + 3 = 123.
    for (int place = 0; place < 2 && i < amount.size() && amount[i] >= '0' && amount[i] <= '9'; ++place, ++i) {
      fen += (amount[i] - '0') * (place == 0 ? 10 : 1);
      any = true;
    }
  }
  return any ? whole * 100 + fen : 0;
}

std::string EconomyFigures::Yuan(std::int64_t fen) {
  std::string sign = fen < 0 ? "-" : "";
  // The sign is taken off first because -5 / 100 is 0 and would lose it; -5 fen becomes "-0.05".
  if (fen < 0) fen = -fen;
  std::string cents = std::to_string(fen % 100);
  if (cents.size() < 2) cents = "0" + cents;
  return sign + std::to_string(fen / 100) + "." + cents;
}

std::vector<EconomyDay> EconomyFigures::LastDays(StoreSession& s, const DayClock& clock, std::int64_t now,
                                                  int days) {
  const std::int64_t last = clock.DayOf(now);
  // Both ends are included: with last = 100 and days = 30, first is 71.
  const std::int64_t first = last - days + 1;
  const std::int64_t offsetMs = -clock.DayStart(0);
  std::vector<EconomyDay> out(static_cast<std::size_t>(days));
  std::map<std::int64_t, EconomyDay*> byDay;
  for (int i = 0; i < days; ++i) {
    EconomyDay& d = out[static_cast<std::size_t>(i)];
    d.day = first + i;
    d.date = clock.Format(clock.DayStart(d.day)).substr(0, 10);
    // These pointers stay valid because `out` got its full size above and is not resized.
    byDay[d.day] = &d;
  }
  for (const DayFigures& f : s.DailyPlayers(first, last, offsetMs)) {
    auto it = byDay.find(f.day);
    if (it == byDay.end()) continue;
    it->second->newPlayers = f.newPlayers;
    it->second->activePlayers = f.activePlayers;
  }
  for (const LedgerDay& l : s.DailyLedger(first, last, offsetMs)) {
    auto it = byDay.find(l.day);
    if (it == byDay.end()) continue;
    EconomyDay& d = *it->second;
    if (l.source == ledger::kSignup) d.signupCoins += l.coins;
    else if (l.source == ledger::kVideo) {
      d.videoCoins += l.coins;
      // Only video rows are counted as well as summed; a source outside these five adds nothing.
      d.videosPaid += l.rows;
    } else if (l.source == ledger::kWheel) d.wheelCoins += l.coins;
    else if (l.source == ledger::kPot) d.potCoins += l.coins;
    else if (l.source == ledger::kGrant) d.grantCoins += l.coins;
  }
  for (const CashDay& c : s.DailyCash(first, last, offsetMs)) {
    auto it = byDay.find(c.day);
    if (it == byDay.end()) continue;
    EconomyDay& d = *it->second;
    const std::int64_t fen = CashFen(c.amount);
    d.cashApplied += c.applied;
    // A row stands for several applications of one amount, so "0.3元" applied for 4 times adds 30 *
    // 4 = 120 fen.
    d.cashAppliedFen += fen * c.applied;
    d.cashPaid += c.paid;
    d.cashPaidFen += fen * c.paid;
  }
  return out;
}

}  // namespace server
