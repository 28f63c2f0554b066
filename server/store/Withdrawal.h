#pragma once
// One withdrawal application and its state.
#include <cstdint>
#include <string>

namespace server {

enum class WithdrawalStatus : int { kUnderReview = 1, kPaid = 2, kRejected = 3 };

struct Withdrawal {
  std::int64_t id = 0;
  std::int64_t accountId = 0;
  int optionId = 0;
  std::string amount;  // the option's amount text at the time of the application
  std::int64_t coins = 0;
  WithdrawalStatus status = WithdrawalStatus::kUnderReview;
  std::int64_t createdAt = 0;  // ms
  std::int64_t dueAt = 0;      // ms; paid automatically from then on unless rejected
  std::int64_t settledAt = 0;  // ms; 0 while under review
};

// A withdrawal application as first answered, kept so that the same application sent
// again (its answer was lost) is answered the same instead of applied twice.
struct CashRequest {
  std::string keyHash;
  std::int64_t accountId = 0;
  std::int64_t withdrawalId = 0;
  std::string answer;  // the answer's members as JSON
  std::int64_t createdAt = 0;  // ms
};

}  // namespace server
