#pragma once
// The column lists every backend reads accounts and withdrawals with, in the order their
// row readers expect; the tables themselves are in Migrations.cpp.
namespace server::columns {

inline constexpr const char* kAccount =
    "id, uuid, object_id, nickname, avatar, imei, oaid, android_id, money, disabled, "
    "created_at, day, videos_today, draws_today, pot_collected_today, pot_pending, "
    "pot_usable, pot_taken_today";

inline constexpr const char* kWithdrawal =
    "id, account_id, option_id, amount, coins, status, created_at, due_at, settled_at";

}  // namespace server::columns
