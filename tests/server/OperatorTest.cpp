// The operator's operations on a store of their own: the rules the admin command and the
// console share.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "server/admin/Operator.h"
#include "server/store/sqlite/SqliteStore.h"

namespace server {
namespace {

// Gives each test a fresh SQLite store in a temporary folder of its own, and a clock the test
// holds in m_now.
class OperatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tesmaru-operator-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer and not a
    // string literal.
    m_root = mkdtemp(pattern.data());
    std::string error;
    m_store = SqliteStore::Open(m_root + "/t.db", false, error);
    ASSERT_TRUE(m_store) << error;
  }
  void TearDown() override {
    // Closes the database before its folder is removed.
    m_store.reset();
    std::filesystem::remove_all(m_root);
  }

  // An account holding `money` with one application of `coins` under review until 1000 s.
  std::int64_t AccountWithWithdrawal(std::int64_t money, std::int64_t coins) {
    std::int64_t id = 0;
    m_store->Transact([&](StoreSession& s) {
      Account a;
      a.uuid = "u";
      a.objectId = "o";
      a.money = money;
      Withdrawal w;
      w.accountId = s.InsertAccount(a);
      w.optionId = 1;
      w.amount = "0.3";
      w.coins = coins;
      w.dueAt = 1000 * 1000;
      id = s.InsertWithdrawal(w);
    });
    return id;
  }
  std::int64_t Money() {
    std::int64_t money = -1;
    // Reads the account by the fixed uuid "u", so AccountWithWithdrawal must have run first: the
    // lookup result is dereferenced unchecked.
    m_store->Transact([&](StoreSession& s) { money = s.AccountByUuid("u")->money; });
    return money;
  }

  std::string m_root;
  std::unique_ptr<SqliteStore> m_store;
  // 10 s in milliseconds, well before the withdrawal's due time of 1000 s, so the review is still
  // open.
  std::int64_t m_now = 10 * 1000;
};

TEST_F(OperatorTest, RejectRefundsOnceAndARefundPastTheCapIsRefused) {
  Operator op(*m_store, [this] { return m_now; });
  std::int64_t id = AccountWithWithdrawal(100, 3000);
  Withdrawal w = op.Decide(id, false);
  EXPECT_EQ(w.status, WithdrawalStatus::kRejected);
  // 100 held plus the 3000 given back. The second rejection must leave this sum as it is.
  EXPECT_EQ(Money(), 3100);
  EXPECT_THROW(op.Decide(id, false), Operator::Refused);
  EXPECT_EQ(Money(), 3100);
  // No withdrawal has this id.
  EXPECT_THROW(op.Decide(id + 1, true), Operator::Refused);

}

TEST_F(OperatorTest, RefundPastTheCoinCapIsRefusedAndChangesNothing) {
  Operator op(*m_store, [this] { return m_now; });
  // Leaves room for 10 more coins, so a refund of 3000 would pass the cap by 2990.
  std::int64_t id = AccountWithWithdrawal(INT32_MAX - 10, 3000);
  EXPECT_THROW(op.Decide(id, false), Operator::Refused);
  EXPECT_EQ(Money(), INT32_MAX - 10);
  EXPECT_EQ(op.Withdrawals().at(0).withdrawal.status, WithdrawalStatus::kUnderReview);
  // The refused rejection left the withdrawal undecided, so it can still be paid. Paying gives no
  // coins back and does not meet the cap.
  EXPECT_EQ(op.Decide(id, true).status, WithdrawalStatus::kPaid);
  EXPECT_EQ(Money(), INT32_MAX - 10);
}

}  // namespace
}  // namespace server
