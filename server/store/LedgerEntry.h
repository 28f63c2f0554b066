#pragma once
// One row of the coin ledger: a change of one account's balance, written in the same
// transaction as the balance itself and never changed afterwards. The sum of an account's
// rows is its balance; `tesmaru-server admin audit` checks exactly that.
#include <cstdint>
#include <string>

namespace server {

// What moved the coins: the "source" column. Reports and charts group by these names.
namespace ledger {
inline constexpr const char* kOpening = "opening";        // balance an account had before the ledger existed
inline constexpr const char* kSignup = "signup";          // first coins of a new account
inline constexpr const char* kVideo = "video";            // a rewarded video claimed (the level-passed view's reward)
inline constexpr const char* kWheel = "wheel";            // a lucky-wheel prize claimed
inline constexpr const char* kPot = "pot";                // the saving pot taken into the balance
inline constexpr const char* kWithdrawal = "withdrawal";  // coins taken by a withdrawal application
inline constexpr const char* kRefund = "refund";          // a rejected application's coins given back
inline constexpr const char* kGrant = "grant";            // the operator added or removed coins
}  // namespace ledger

struct LedgerEntry {
  std::int64_t id = 0;
  std::int64_t accountId = 0;
  std::int64_t coins = 0;    // signed: positive adds to the balance
  std::int64_t balance = 0;  // the balance after this row
  std::string source;        // one of the ledger:: names
  std::string request;       // what asked for it: the endpoint ("ad/videoComplete") or the operator's tool
  std::string ref;           // the video key's digest or the withdrawal's id; empty otherwise
  std::int64_t createdAt = 0;  // ms
};

// An account whose balance is not the sum of its ledger rows.
struct LedgerMismatch {
  std::int64_t accountId = 0;
  std::string uuid;
  std::int64_t money = 0;
  std::int64_t ledgerSum = 0;
};

}  // namespace server
