/*
 * Looks up the console's wording by key and returns it in one of two languages. A single map,
 * built the first time a text is asked for, holds both wordings of a key side by side, so one
 * search serves either language and the choice is made only after the row is found. Nothing
 * changes the map afterwards, so lookups from several threads need no lock. Results are views
 * rather than copies: a found text points at a string literal and lasts as long as the program,
 * while an unknown key comes back as the caller's own characters.
 */
#include "server/console/ConsoleText.h"

#include <unordered_map>
#include <utility>

namespace server {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Keeps the map inside a function, so it is built on the first call and not during static
// initialisation; code that runs before main can therefore ask for a text too. The language
// guarantees that the construction happens once, even when two threads make the first call
// together.
const std::unordered_map<std::string_view, Pair>& Table() {
  // A row is the key, then the Chinese text, then the English one. The order matters because
  // ConsoleText picks by position: a swapped pair compiles and simply shows the wrong language.
  // Keys must be unique, since the map keeps only one row for a repeated key. Marks such as %s, %a
  // and %r are plain characters here and are returned unfilled, so a reworded text has to keep
  // them in both languages: wd.done carries %a and %r twice, once per wording.
  static const std::unordered_map<std::string_view, Pair> table = {
      {"title", {"Tesmaru 运营后台", "Tesmaru operator console"}},
      {"nav.withdrawals", {"提现审核", "Withdrawals"}},
      {"nav.players", {"玩家", "Players"}},
      {"nav.economy", {"经济概览", "Economy"}},
      {"nav.audit", {"操作日志", "Audit log"}},
      {"signout", {"退出登录", "Sign out"}},
      {"lang.other", {"English", "中文"}},
      {"signin.title", {"运营人员登录", "Operator sign-in"}},
      {"signin.name", {"用户名", "Name"}},
      {"signin.password", {"密码", "Password"}},
      {"signin.submit", {"登录", "Sign in"}},
      {"signin.wrong", {"用户名或密码错误。", "Wrong name or password."}},
      {"signin.wait", {"尝试次数过多，请 %s 秒后再试。", "Too many tries: wait %s s and try again."}},
      {"signin.expired", {"会话已过期，请重新登录。", "Your session has expired: sign in again."}},
      {"signin.needed", {"请先登录。", "Sign in first."}},
      {"signin.stale", {"登录表单已失效，请重试。", "The sign-in form had expired: try again."}},
      {"csrf.bad", {"表单已失效（缺少或错误的安全令牌），未做任何更改。",
                    "The form was stale (missing or wrong security token); nothing was changed."}},
      {"unauth", {"需要登录。", "Sign-in required."}},
      {"notfound", {"页面不存在。", "No such page."}},
      {"back", {"返回", "Back"}},
      {"wd.queue", {"待审核的提现申请", "Withdrawals under review"}},
      {"wd.none", {"没有待审核的申请。", "No application is waiting for review."}},
      {"wd.id", {"编号", "ID"}},
      {"wd.player", {"玩家", "Player"}},
      {"wd.amount", {"金额", "Amount"}},
      {"wd.coins", {"金币", "Coins"}},
      {"wd.applied", {"申请时间", "Applied"}},
      {"wd.left", {"剩余审核时间", "Review time left"}},
      {"wd.history", {"近期记录", "Recent history"}},
      {"wd.approve", {"批准所选", "Approve selected"}},
      {"wd.reject", {"拒绝所选（退还金币）", "Reject selected (refund coins)"}},
      {"wd.confirm.approve", {"确认批准以下提现申请？", "Approve these withdrawals?"}},
      {"wd.confirm.reject", {"确认拒绝以下提现申请并退还金币？", "Reject these withdrawals and refund the coins?"}},
      {"wd.confirm", {"确认", "Confirm"}},
      {"wd.cancel", {"取消", "Cancel"}},
      {"wd.pick", {"请至少选择一项申请。", "Select at least one application."}},
      {"wd.done", {"已处理：批准 %a 项，拒绝 %r 项。", "Done: %a approved, %r rejected."}},
      {"wd.failed", {"未处理", "Not done"}},
      {"wd.select", {"选择", "Select"}},
      {"wd.due", {"已到期", "due"}},
      {"status.review", {"审核中", "under review"}},
      {"status.paid", {"已打款", "paid"}},
      {"status.rejected", {"已拒绝", "rejected"}},
      {"pl.search", {"按 UUID、用户 ID 或昵称搜索", "Search by uuid, user id or nickname"}},
      {"pl.go", {"搜索", "Search"}},
      {"pl.none", {"没有找到玩家。", "No player found."}},
      {"pl.many", {"只显示前 %s 个结果。", "Only the first %s matches are shown."}},
      {"pl.userid", {"用户 ID", "User ID"}},
      {"pl.nickname", {"昵称", "Nickname"}},
      {"pl.balance", {"金币余额", "Coin balance"}},
      {"pl.pot", {"存钱罐（可领 + 明日可领）", "Saving pot (usable + tomorrow)"}},
      {"pl.levels", {"已达关卡", "Levels reached"}},
      {"pl.levels.unknown", {"游戏不向服务器上报关卡进度", "the game does not report its level to the server"}},
      {"pl.state", {"状态", "State"}},
      {"pl.active", {"正常", "active"}},
      {"pl.disabled", {"已停用", "disabled"}},
      {"pl.created", {"注册时间", "Joined"}},
      {"pl.claims", {"近期金币变动（领取、提现、发放）", "Recent coin movements (claims, withdrawals, grants)"}},
      {"pl.claims.none", {"没有金币变动。", "No coin movements."}},
      {"pl.after", {"变动后余额", "Balance after"}},
      {"source.opening", {"期初余额", "opening balance"}},
      {"source.signup", {"新玩家金币", "first coins"}},
      {"source.video", {"激励视频（过关奖励）", "rewarded video (level reward)"}},
      {"source.wheel", {"幸运转盘", "lucky wheel"}},
      {"source.pot", {"存钱罐", "saving pot"}},
      {"source.withdrawal", {"提现", "withdrawal"}},
      {"source.refund", {"提现退回", "withdrawal refund"}},
      {"source.grant", {"运营发放", "operator grant"}},
      {"pl.kind", {"类型", "Kind"}},
      {"pl.time", {"时间", "Time"}},
      {"pl.withdrawals", {"提现记录", "Withdrawals"}},
      {"pl.withdrawals.none", {"没有提现记录。", "No withdrawals."}},
      {"pl.status", {"状态", "Status"}},
      {"pl.grant", {"发放金币", "Grant coins"}},
      {"pl.grant.coins", {"金币数量（可为负数）", "Coins (may be negative)"}},
      {"pl.grant.reason", {"原因（必填，记入操作日志）", "Reason (required, goes to the audit log)"}},
      {"pl.grant.submit", {"发放", "Grant"}},
      {"pl.grant.done", {"已发放 %s 金币。", "Granted %s coins."}},
      {"pl.grant.bad", {"请输入非零整数金币数量和原因。", "Enter a non-zero whole number of coins and a reason."}},
      {"pl.unknown", {"没有这个玩家。", "No such player."}},
      {"ec.title", {"最近 30 天", "The last 30 days"}},
      {"ec.day", {"日期", "Day"}},
      {"ec.players", {"玩家", "Players"}},
      {"ec.new", {"新增玩家", "New players"}},
      {"ec.active", {"活跃玩家", "Active players"}},
      {"ec.videos", {"已发放奖励的激励视频", "Rewarded videos paid"}},
      {"ec.videos.n", {"视频数", "Videos"}},
      {"ec.coins", {"按来源发放的金币", "Coins issued by source"}},
      {"ec.signup", {"新玩家", "First coins"}},
      {"ec.video", {"过关视频", "Level videos"}},
      {"ec.grant", {"运营发放", "Grants"}},
      {"ec.wheel", {"转盘", "Wheel"}},
      {"ec.pot", {"存钱罐", "Pot"}},
      {"ec.cash", {"现金（元）", "Cash (yuan)"}},
      {"ec.applied", {"申请提现", "Applied for"}},
      {"ec.paid", {"已打款", "Paid"}},
      {"ec.total", {"合计", "Total"}},
      {"ec.table", {"每日数据表", "Figures by day"}},
      {"ec.sources", {"按账本来源统计。关卡的金币即过关界面的激励视频奖励，因此“关卡”与“视频”为同一项；运营发放为净额。",
                      "From the coin ledger's sources. A level's coins are the level-passed view's rewarded video, so levels and videos are one series; grants are net."}},
      {"au.title", {"操作日志（最近 200 条）", "Audit log (newest 200)"}},
      {"au.none", {"还没有操作记录。", "No operator action yet."}},
      {"au.operator", {"操作人员", "Operator"}},
      {"au.action", {"操作", "Action"}},
      {"au.target", {"对象", "Target"}},
      {"au.detail", {"详情", "Detail"}},
  };
  // Returned by reference, so a lookup does not copy the rows. The const keeps callers from adding
  // rows, which would break the lock-free reading.
  return table;
}

}  // namespace

// Takes the key as a view and searches with it directly, without building a string. The match is
// exact and case-sensitive: "nav.audit" is found, "Nav.Audit" is not.
std::string_view ConsoleText(ConsoleLang lang, std::string_view key) {
  const auto& table = Table();
  auto it = table.find(key);
  // A missing row shows up on the page as its key, for example "wd.foo", instead of failing the
  // request. The view returned here is the one passed in, so a key built in a temporary string
  // must outlive the use of the result.
  if (it == table.end()) return key;
  // The first of the pair is Chinese; any value other than kZh takes the second, so a third
  // language would need its own column and its own case here. For "wd.left", kZh gives "剩余审核时间"
  // and kEn gives "Review time left".
  return lang == ConsoleLang::kZh ? it->second.first : it->second.second;
}

}  // namespace server
