#include "client/rewards/CashFormat.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "client/config/ConfigUtility.h"
#include "client/config/GameArg.h"
#include "client/config/GameargData.h"

namespace tesmaru {

double CashFormat::ExchangeRatio() {
  const GameargData* arg = ConfigUtility::GetGameargData(GameArg::exchangeRatio);
  if (!arg) return 0.0;
  double ratio = 0.0;
  const std::string& text = arg->arg;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ratio);
  // "10000 coins" is no ratio either: the whole text must be the number.
  const bool whole = ec == std::errc() && end == text.data() + text.size();
  return whole && std::isfinite(ratio) && ratio > 0.0 ? ratio : 0.0;
}

std::string CashFormat::Text(int money, double ratio) {
  if (!(ratio > 0.0) || !std::isfinite(ratio)) return std::string();
  // Cents in double: exact for every int balance over a whole-number ratio. The tiny
  // allowance keeps a quotient such as 0.29999999999999999 (for 0.3) from losing a cent.
  const double cents = static_cast<double>(money) * 100.0 / ratio;
  const double down = std::floor(cents + std::fabs(cents) * 1e-12);
  const std::int64_t whole = static_cast<std::int64_t>(down);
  const std::int64_t magnitude = whole < 0 ? -whole : whole;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%s%" PRId64 ".%02" PRId64, whole < 0 ? "-" : "", magnitude / 100,
                magnitude % 100);
  return buffer;
}

}  // namespace tesmaru
