// The operator's console called directly with requests, on a real SQLite store and a
// hand-moved clock: sign-in, sessions and their expiry, CSRF, slowed guessing, and the
// withdrawal, player and economy pages doing what the admin command does.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "server/admin/Operator.h"
#include "server/console/Console.h"
#include "server/console/OperatorAccounts.h"
#include "server/console/WebForm.h"
#include "server/economy/Economy.h"
#include "server/store/sqlite/SqliteStore.h"

namespace server {
namespace {

constexpr std::int64_t kStart = 1797951600000LL;  // 2026-12-22 23:00 in UTC+8
// The spaces mean that sign-in works only if the form encoding is undone correctly.
constexpr const char* kPassword = "correct horse battery";

// Requests go straight into Console::Handle, without sockets. The economy and the console share
// one store and one clock, so a test can act as a player, move m_now and look at the result as an
// operator.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tesmaru-console-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
    m_config = ServerConfig::Defaults();
    m_config.minWatchSeconds = 0;
    // Ten minutes, short enough that moving the clock by hours ends a session; the expiry and
    // cookie tests calculate with this number.
    m_config.consoleSessionSeconds = 600;
    std::string error;
    m_store = SqliteStore::Open(m_dir + "/test.db", false, error);
    ASSERT_TRUE(m_store) << error;
    // The lambda reads m_now at each call, so changing the member moves time for both objects at
    // once.
    auto clock = [this] { return m_now; };
    m_economy = std::make_unique<Economy>(m_config, *m_store, clock);
    m_console = std::make_unique<Console>(m_config, *m_store, Console::Options{}, clock);
    // Add stores the operator that the sign-in helpers use; without it no session could be opened.
    ASSERT_TRUE(OperatorAccounts::Add(*m_store, "alice", kPassword, m_now, "test", error)) << error;
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  http::Response Send(const std::string& method, const std::string& target, const std::string& body = "",
                      const std::string& cookie = "") {
    http::Request r;
    r.method = method;
    r.target = target;
    auto q = target.find('?');
    // "/players?q=o1" is split into the path "/players" and the query "q=o1". Without a '?' the
    // whole target is the path, since substr takes npos as "to the end".
    r.path = target.substr(0, q);
    r.query = q == std::string::npos ? "" : target.substr(q + 1);
    r.body = body;
    r.peer = "127.0.0.1";
    r.headers.Add("Host", "console.test");
    if (!cookie.empty()) r.headers.Add("Cookie", cookie);
    return m_console->Handle(r);
  }
  // Returns the text between "name=" and the first ';', or an empty string if the cookie was not
  // set. For the name "sid" and "sid=abc; HttpOnly" the ';' is at 7, so the length is 7 - 3 - 1 =
  // 3 and the value "abc".
  static std::string CookieValue(const http::Response& r, const std::string& name) {
    for (const auto& c : r.headers.All("Set-Cookie"))
      if (c.rfind(name + "=", 0) == 0) return c.substr(name.size() + 1, c.find(';') - name.size() - 1);
    return "";
  }
  // The whole header line, for tests that look at attributes such as HttpOnly or Max-Age.
  static std::string SetCookie(const http::Response& r, const std::string& name) {
    for (const auto& c : r.headers.All("Set-Cookie"))
      if (c.rfind(name + "=", 0) == 0) return c;
    return "";
  }
  // Takes the token from the first form on the page, as a browser would send it back. Empty if the
  // page has none.
  static std::string Csrf(const http::Response& page) {
    std::smatch m;
    static const std::regex field(R"re(name="csrf" value="([0-9a-f]+)")re");
    return std::regex_search(page.body, m, field) ? m[1].str() : "";
  }
  // Plays both steps of a sign-in: the GET supplies a token and a matching cookie, and the POST
  // must return the two together. The response is handed back unchecked, so tests can use it for
  // failures too.
  http::Response TrySignIn(const std::string& name, const std::string& password) {
    http::Response form = Send("GET", "/signin");
    const std::string pre = std::string(Console::kSignInCookie) + "=" + CookieValue(form, Console::kSignInCookie);
    return Send("POST", "/signin",
                "csrf=" + Csrf(form) + "&name=" + WebForm::Encode(name) + "&password=" + WebForm::Encode(password),
                pre);
  }
  // Signs in and returns the Cookie header of the session.
  std::string SignIn() {
    http::Response r = TrySignIn("alice", kPassword);
    // A successful sign-in redirects, while failures answer 401, 403 or 429.
    EXPECT_EQ(r.status, 303);
    return std::string(Console::kSessionCookie) + "=" + CookieValue(r, Console::kSessionCookie);
  }
  // The token belongs to the session, so it is read from a page fetched with that session's
  // cookie, not from the sign-in form.
  std::string CsrfOf(const std::string& cookie) { return Csrf(Send("GET", "/withdrawals", "", cookie)); }

  // A player with enough coins who applies for the smallest withdrawal; its id.
  std::int64_t PlayerWithdraws(const std::string& objectId, std::int64_t& accountId) {
    TapProfile p;
    p.objectId = objectId;
    p.nickname = "玩家" + objectId;
    Answer login = m_economy->TapLogin(p);
    EXPECT_TRUE(login.ok());
    accountId = login.fields["userId"];
    // The grant makes sure the application can be paid for: 2000 first coins + 5000 - 3000 for
    // option 1 leaves 4000, the balance several tests start from.
    Operator(*m_store, [this] { return m_now; }).Grant(login.fields["uuid"], 5000);
    Answer applied = m_economy->ApplyCash(login.fields["token"], 1);
    EXPECT_TRUE(applied.ok()) << static_cast<int>(applied.code);
    std::int64_t id = 0;
    // The account is new, so its first withdrawal is the one just made.
    m_store->Transact([&](StoreSession& s) { id = s.Withdrawals(accountId).front().id; });
    return id;
  }
  Withdrawal WithdrawalOf(std::int64_t id) {
    Withdrawal w;
    m_store->Transact([&](StoreSession& s) { w = *s.WithdrawalById(id); });
    return w;
  }
  std::int64_t Money(std::int64_t accountId) {
    std::int64_t money = 0;
    m_store->Transact([&](StoreSession& s) { money = s.AccountById(accountId)->money; });
    return money;
  }

  std::string m_dir;
  ServerConfig m_config;
  std::int64_t m_now = kStart;
  // Declared before the economy and the console, which refer to it: members are destroyed in
  // reverse order, so the store goes last.
  std::unique_ptr<SqliteStore> m_store;
  std::unique_ptr<Economy> m_economy;
  std::unique_ptr<Console> m_console;
};

TEST_F(ConsoleTest, NothingButSignInIsReachableWithoutASession) {
  std::int64_t account = 0;
  // A real application and a real player give the forbidden requests something to change or
  // reveal.
  const std::int64_t id = PlayerWithdraws("o1", account);
  const std::string p = "/players/" + std::to_string(account);
  // The list also has an unknown path and an unexpected method: without a session they must look
  // like the rest, not answer 404 or 405.
  const struct {
    const char* method;
    std::string path;
  } routes[] = {{"GET", "/"},           {"GET", "/withdrawals"},          {"POST", "/withdrawals/confirm"},
                {"POST", "/withdrawals/decide"}, {"GET", "/players?q=o1"}, {"GET", p},
                {"POST", p + "/grant"},  {"GET", "/economy"},              {"GET", "/audit"},
                {"POST", "/signout"},    {"GET", "/static/console.js"},    {"GET", "/static/uPlot.iife.min.js"},
                {"GET", "/nowhere"},     {"PUT", "/withdrawals"}};
  // One body with the fields of the different forms, so that a POST is not turned away merely for
  // lacking its id, action or coins.
  const std::string body = "csrf=x&action=approve&id=" + std::to_string(id) + "&coins=5&reason=r";
  // No cookie at all, then one with an invented token; the two differ in where the redirect leads.
  for (const std::string& cookie : {std::string(), std::string(Console::kSessionCookie) + "=forged"}) {
    for (const auto& route : routes) {
      http::Response r = Send(route.method, route.path, body, cookie);
      SCOPED_TRACE(std::string(route.method) + " " + route.path + " cookie=" + cookie);
      // A page request is sent to the sign-in form, with the "expired" note only if a cookie came
      // along. Other methods get a plain 401, since a redirect would lose the form.
      if (std::string(route.method) == "GET") {
        EXPECT_EQ(r.status, 303);
        EXPECT_EQ(r.headers.Get("Location"), cookie.empty() ? "/signin" : "/signin?expired=1");
      } else {
        EXPECT_EQ(r.status, 401);
      }
      // The player's nickname must not show up in the body of a refusal either.
      EXPECT_EQ(r.body.find("玩家o1"), std::string::npos);
    }
  }
  EXPECT_EQ(WithdrawalOf(id).status, WithdrawalStatus::kUnderReview);
  EXPECT_EQ(Send("GET", "/signin").status, 200);
}

TEST_F(ConsoleTest, SignInSetsAStrictHttpOnlyCookieAndSignOutEndsTheSession) {
  // A wrong password and an unknown name get the same status, so the answer does not tell which
  // names exist.
  EXPECT_EQ(TrySignIn("alice", "wrong password!").status, 401);
  EXPECT_EQ(TrySignIn("nobody", kPassword).status, 401);
  http::Response ok = TrySignIn("alice", kPassword);
  ASSERT_EQ(ok.status, 303);
  EXPECT_EQ(ok.headers.Get("Location"), "/withdrawals");
  const std::string set = SetCookie(ok, Console::kSessionCookie);
  EXPECT_NE(set.find("HttpOnly"), std::string::npos);
  EXPECT_NE(set.find("SameSite=Strict"), std::string::npos);
  // 600 seconds of session plus 3600 make 4200. As the browser keeps the cookie longer than the
  // session lasts, a late request still carries it and can be told that the session expired.
  EXPECT_NE(set.find("Max-Age=4200"), std::string::npos);  // an hour past the session
  EXPECT_EQ(set.find("Secure"), std::string::npos);  // plain http on loopback
  const std::string cookie = std::string(Console::kSessionCookie) + "=" + CookieValue(ok, Console::kSessionCookie);
  http::Response page = Send("GET", "/withdrawals", "", cookie);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("alice"), std::string::npos);
  EXPECT_NE(page.headers.Get("Content-Security-Policy").find("script-src 'self'"), std::string::npos);

  // The session is stored only as a digest: the cookie's token is nowhere in the database.
  std::string token = CookieValue(ok, Console::kSessionCookie);
  // Looking up the raw token as if it were the stored hash must find nothing.
  m_store->Transact([&](StoreSession& s) { EXPECT_FALSE(s.ConsoleSessionByHash(token, m_now)); });

  // Signing out has to end the session in the store: the old cookie, sent again, is treated as
  // expired.
  EXPECT_EQ(Send("POST", "/signout", "csrf=" + Csrf(page), cookie).status, 303);
  EXPECT_EQ(Send("GET", "/withdrawals", "", cookie).headers.Get("Location"), "/signin?expired=1");
}

TEST_F(ConsoleTest, CookiesAreSecureOverTls) {
  http::Response form = Send("GET", "/signin");
  // Built by hand because Send has no way to set `tls`, which is what adds the Secure attribute.
  http::Request r;
  r.method = "POST";
  r.path = r.target = "/signin";
  r.tls = true;
  r.headers.Add("Cookie", std::string(Console::kSignInCookie) + "=" + CookieValue(form, Console::kSignInCookie));
  r.body = "csrf=" + Csrf(form) + "&name=alice&password=" + WebForm::Encode(kPassword);
  http::Response ok = m_console->Handle(r);
  ASSERT_EQ(ok.status, 303);
  EXPECT_NE(SetCookie(ok, Console::kSessionCookie).find("; Secure"), std::string::npos);
}

TEST_F(ConsoleTest, SignInFormNeedsItsOwnTokenAndCookie) {
  http::Response form = Send("GET", "/signin");
  const std::string pre = std::string(Console::kSignInCookie) + "=" + CookieValue(form, Console::kSignInCookie);
  // Starts with '&' so that it can follow the csrf field; the case without a token cuts that
  // character off again.
  const std::string fields = std::string("&name=alice&password=") + WebForm::Encode(kPassword);
  EXPECT_EQ(Send("POST", "/signin", "csrf=" + Csrf(form) + fields).status, 403);  // no cookie
  EXPECT_EQ(Send("POST", "/signin", fields.substr(1), pre).status, 403);          // no token
  // The same token and cookie still work after two refusals, so a failed attempt does not use up
  // the form.
  EXPECT_EQ(Send("POST", "/signin", "csrf=" + Csrf(form) + fields, pre).status, 303);
}

TEST_F(ConsoleTest, RepeatedFailuresAreSlowedDownEvenForTheRightPassword) {
  // The free tries are answered as ordinary failures; the wait starts after the last of them.
  for (int i = 0; i < SignInThrottle::kFreeTries; ++i) EXPECT_EQ(TrySignIn("alice", "guess number " + std::to_string(i)).status, 401);
  // The right password is turned away during the wait, otherwise the status would give away a
  // correct guess.
  http::Response slowed = TrySignIn("alice", kPassword);
  EXPECT_EQ(slowed.status, 429);
  EXPECT_EQ(slowed.headers.Get("Retry-After"), "1");
  // The refused try did not extend the wait: one second after the last real failure the next
  // attempt is checked again.
  m_now += 1000;
  // One more failure doubles the wait from one second to two.
  EXPECT_EQ(TrySignIn("alice", "one more guess").status, 401);
  EXPECT_EQ(TrySignIn("alice", kPassword).status, 429);  // now two seconds
  m_now += 2000;
  EXPECT_EQ(TrySignIn("alice", kPassword).status, 303);
  EXPECT_EQ(TrySignIn("alice", "a fresh mistake").status, 401);  // the success cleared the count
  EXPECT_EQ(TrySignIn("alice", kPassword).status, 303);
}

TEST_F(ConsoleTest, SessionsExpire) {
  const std::string cookie = SignIn();
  // One second before the limit of 600. The request made here does not prolong the session: a
  // second later it is over, so the time runs from the sign-in and not from the last use.
  m_now += 599 * 1000;
  EXPECT_EQ(Send("GET", "/economy", "", cookie).status, 200);
  m_now += 1000;
  http::Response r = Send("GET", "/economy", "", cookie);
  EXPECT_EQ(r.status, 303);
  EXPECT_EQ(r.headers.Get("Location"), "/signin?expired=1");
  EXPECT_NE(Send("GET", "/signin?expired=1").body.find("会话已过期"), std::string::npos);
}

TEST_F(ConsoleTest, FormsWithoutTheSessionsTokenChangeNothing) {
  std::int64_t account = 0;
  const std::int64_t id = PlayerWithdraws("o1", account);
  const std::string cookie = SignIn();
  const std::string csrf = CsrfOf(cookie);
  const std::string decide = "action=reject&id=" + std::to_string(id);
  const std::string grant = "/players/" + std::to_string(account) + "/grant";
  // First no token, then one of the right length with the wrong content, so the value itself has
  // to be compared.
  for (const std::string& token : {std::string(), std::string("&csrf=") + std::string(csrf.size(), '0')}) {
    EXPECT_EQ(Send("POST", "/withdrawals/decide", decide + token, cookie).status, 403);
    EXPECT_EQ(Send("POST", grant, "coins=100&reason=r" + token, cookie).status, 403);
  }
  // The right token from another site's page is refused as well.
  http::Request r;
  // Session cookie and token are both valid here; the Origin, which does not match the Host, is
  // the reason for the refusal.
  r.method = "POST";
  r.path = "/withdrawals/decide";
  r.body = decide + "&csrf=" + csrf;
  r.headers.Add("Host", "console.test");
  r.headers.Add("Origin", "http://evil.test");
  r.headers.Add("Cookie", cookie);
  EXPECT_EQ(m_console->Handle(r).status, 403);
  EXPECT_EQ(WithdrawalOf(id).status, WithdrawalStatus::kUnderReview);
  // The balance is still 4000: neither the 100 coins were granted nor the 3000 refunded.
  EXPECT_EQ(Money(account), 2000 + 5000 - 3000);
}

TEST_F(ConsoleTest, ApproveAndRejectFromTheQueueWithConfirmationAndAudit) {
  std::int64_t a1 = 0, a2 = 0, a3 = 0;
  const std::int64_t w1 = PlayerWithdraws("o1", a1);
  // One second between the applications makes their order in the queue certain.
  m_now += 1000;
  const std::int64_t w2 = PlayerWithdraws("o2", a2);
  m_now += 1000;
  const std::int64_t w3 = PlayerWithdraws("o3", a3);
  const std::string cookie = SignIn();
  http::Response queue = Send("GET", "/withdrawals", "", cookie);
  // Oldest first, with the time left in review.
  const auto p1 = queue.body.find("data-id=\"" + std::to_string(w1) + "\"");
  const auto p3 = queue.body.find("data-id=\"" + std::to_string(w3) + "\"");
  ASSERT_NE(p1, std::string::npos);
  ASSERT_NE(p3, std::string::npos);
  EXPECT_LT(p1, p3);
  // The oldest application is two seconds into a 24-hour review: 86398 seconds are left, shown as
  // 23 hours and 59 minutes.
  EXPECT_NE(queue.body.find("23 小时 59 分钟"), std::string::npos);
  const std::string csrf = Csrf(queue);

  // Confirming shows the picks and changes nothing yet.
  const std::string picks = "&id=" + std::to_string(w1) + "&id=" + std::to_string(w2);
  http::Response confirm = Send("POST", "/withdrawals/confirm", "csrf=" + csrf + "&action=reject" + picks, cookie);
  EXPECT_EQ(confirm.status, 200);
  EXPECT_NE(confirm.body.find("确认拒绝"), std::string::npos);
  EXPECT_EQ(WithdrawalOf(w1).status, WithdrawalStatus::kUnderReview);

  // The same fields as in the confirmation, sent to the address that acts on them.
  EXPECT_EQ(Send("POST", "/withdrawals/decide", "csrf=" + csrf + "&action=reject" + picks, cookie).status, 303);
  EXPECT_EQ(WithdrawalOf(w1).status, WithdrawalStatus::kRejected);
  EXPECT_EQ(WithdrawalOf(w2).status, WithdrawalStatus::kRejected);
  // 2000 + 5000 - 3000 and the 3000 back make 7000. The approved player further down stays at
  // 4000.
  EXPECT_EQ(Money(a1), 7000);  // refunded
  EXPECT_EQ(Send("POST", "/withdrawals/decide", "csrf=" + csrf + "&action=approve&id=" + std::to_string(w3), cookie).status, 303);
  EXPECT_EQ(WithdrawalOf(w3).status, WithdrawalStatus::kPaid);
  EXPECT_EQ(Money(a3), 4000);

  // A second decision on a decided one is refused and said so; the first stands.
  Send("POST", "/withdrawals/decide", "csrf=" + csrf + "&action=approve&id=" + std::to_string(w1), cookie);
  // The decision only redirects; its result message appears on the next page the operator loads.
  http::Response after = Send("GET", "/withdrawals", "", cookie);
  EXPECT_NE(after.body.find("already rejected"), std::string::npos);
  EXPECT_NE(after.body.find("没有待审核的申请"), std::string::npos);
  EXPECT_EQ(WithdrawalOf(w1).status, WithdrawalStatus::kRejected);

  std::vector<AuditEntry> audit;
  m_store->Transact([&](StoreSession& s) { audit = s.AuditLog(10); });
  ASSERT_GE(audit.size(), 3u);
  // Entries come newest first. The refused approval of w1 has left none, or it would stand here in
  // place of w3's.
  EXPECT_EQ(audit[0].action, "approve");
  EXPECT_EQ(audit[0].operatorName, "alice");
  EXPECT_EQ(audit[0].target, "withdrawal " + std::to_string(w3));
  EXPECT_EQ(audit[1].action, "reject");
  EXPECT_EQ(audit[2].action, "reject");
}

TEST_F(ConsoleTest, PlayerSearchPageAndAuditedGrant) {
  std::int64_t account = 0;
  PlayerWithdraws("o1", account);
  TapProfile p;
  p.objectId = "o2";
  // Does two jobs: the tags test the escaping on the page, '%' and '_' test the search.
  p.nickname = "<b>100%_x</b>";
  m_economy->TapLogin(p);
  const std::string cookie = SignIn();
  // One match goes straight to the player's page; '%' and '_' are no wildcards.
  EXPECT_EQ(Send("GET", "/players?q=%E7%8E%A9%E5%AE%B6o1", "", cookie).headers.Get("Location"),
            "/players/" + std::to_string(account));
  EXPECT_EQ(Send("GET", "/players?q=" + std::to_string(account), "", cookie).headers.Get("Location"),
            "/players/" + std::to_string(account));
  // "%25_" decodes to "%_", which only the second player's name contains. Read as wildcards it
  // would match both players and give a list without a Location.
  EXPECT_NE(Send("GET", "/players?q=%25_", "", cookie).headers.Get("Location"), "");
  EXPECT_NE(Send("GET", "/players?q=zzz", "", cookie).body.find("没有找到玩家"), std::string::npos);

  // The second player signed up right after the first, so the id is one higher.
  http::Response other = Send("GET", "/players/" + std::to_string(account + 1), "", cookie);
  EXPECT_EQ(other.body.find("<b>100%"), std::string::npos);  // shown as text, not markup
  EXPECT_NE(other.body.find("&lt;b&gt;100%_x&lt;/b&gt;"), std::string::npos);

  http::Response page = Send("GET", "/players/" + std::to_string(account), "", cookie);
  EXPECT_NE(page.body.find("<dd id=\"balance\">4000</dd>"), std::string::npos);
  EXPECT_NE(page.body.find("0.3元"), std::string::npos);
  const std::string grant = "/players/" + std::to_string(account) + "/grant";
  const std::string csrf = Csrf(page);
  // Zero coins, letters after the number, an empty reason and too large a number. Each is answered
  // with the same redirect as a success, so the balance below is the real check.
  for (const char* bad : {"coins=0&reason=x", "coins=12abc&reason=x", "coins=5&reason=", "coins=99999999999&reason=x"})
    EXPECT_EQ(Send("POST", grant, std::string(bad) + "&csrf=" + csrf, cookie).status, 303) << bad;
  EXPECT_EQ(Money(account), 4000);
  // A '+' in a form stands for a space; the audit page has to show "duplicate claim". 4000 - 500
  // leaves 3500.
  EXPECT_EQ(Send("POST", grant, "coins=-500&reason=duplicate+claim&csrf=" + csrf, cookie).status, 303);
  EXPECT_EQ(Money(account), 3500);
  // 3500 - 9000 would be below zero, so the grant is refused and the balance stays.
  EXPECT_EQ(Send("POST", grant, "coins=-9000&reason=too+much&csrf=" + csrf, cookie).status, 303);
  EXPECT_EQ(Money(account), 3500);
  http::Response audit = Send("GET", "/audit", "", cookie);
  EXPECT_NE(audit.body.find("duplicate claim"), std::string::npos);
  EXPECT_NE(audit.body.find("alice"), std::string::npos);
  EXPECT_EQ(Send("GET", "/players/99999", "", cookie).status, 404);
}

TEST_F(ConsoleTest, EconomyFiguresFollowTheGame) {
  std::string cookie = SignIn();
  // Loads the page anew each time and cuts out the first table row of the section with the given
  // id, without its closing tag. Days are listed newest first, so this is today's row. `cookie` is
  // captured by reference, so a later sign-in takes effect here.
  auto todayRow = [&](const std::string& section) {
    http::Response r = Send("GET", "/economy", "", cookie);
    EXPECT_EQ(r.status, 200) << r.headers.Get("Location");
    auto at = r.body.find("id=\"" + section + "\"");
    auto row = r.body.find("<tbody><tr>", at);
    return r.body.substr(row, r.body.find("</tr>", row) - row);
  };
  // A day without withdrawals still has its row, with zeros for applied and paid.
  EXPECT_EQ(todayRow("cash"), "<tbody><tr><td>2026-12-22</td><td class=\"num\">0.00</td><td class=\"num\">0.00</td>");
  std::int64_t account = 0;
  const std::int64_t id = PlayerWithdraws("o1", account);
  EXPECT_EQ(todayRow("players"), "<tbody><tr><td>2026-12-22</td><td class=\"num\">1</td><td class=\"num\">1</td>");
  // The application counts in the first column on the day it is made; the second stays at 0.00
  // until it is paid.
  EXPECT_EQ(todayRow("cash"), "<tbody><tr><td>2026-12-22</td><td class=\"num\">0.30</td><td class=\"num\">0.00</td>");
  // Approval pays at once, so both columns now show 0.30 for the same day.
  Operator(*m_store, [this] { return m_now; }).Decide(id, true);
  EXPECT_EQ(todayRow("cash"), "<tbody><tr><td>2026-12-22</td><td class=\"num\">0.30</td><td class=\"num\">0.30</td>");
  // A video claimed after the zone's midnight counts on the next day.
  TapProfile p;
  p.objectId = "o1";
  // From 23:00 to 01:00 on December 23. This also outlasts the 600-second console session, hence
  // the new sign-in further down.
  m_now += 2 * 3600 * 1000LL;
  const std::string token = m_economy->TapLogin(p).fields["token"];
  Answer start = m_economy->StartVideo(token);
  ASSERT_TRUE(m_economy->VideoComplete(token, start.fields["videoKey"], start.fields["videoKey2"]).ok());
  cookie = SignIn();
  EXPECT_EQ(todayRow("videos"), "<tbody><tr><td>2026-12-23</td><td class=\"num\">1</td>");
  // The player returned but is not new: 0 new players, 1 active.
  EXPECT_EQ(todayRow("players"), "<tbody><tr><td>2026-12-23</td><td class=\"num\">0</td><td class=\"num\">1</td>");
  EXPECT_NE(todayRow("coins").find("<td class=\"num\">100</td>"), std::string::npos);
}

TEST_F(ConsoleTest, LanguageSwitchStaysOnTheConsole) {
  const std::string cookie = SignIn();
  // `back` is the percent-encoded path "/players", the page to return to.
  http::Response to = Send("GET", "/lang?to=en&back=%2Fplayers", "", cookie);
  EXPECT_EQ(to.headers.Get("Location"), "/players");
  // The choice travels in a cookie of its own, sent beside the session cookie.
  const std::string lang = std::string(Console::kLangCookie) + "=" + CookieValue(to, Console::kLangCookie);
  EXPECT_NE(Send("GET", "/economy", "", cookie + "; " + lang).body.find("Coins issued by source"), std::string::npos);
  // A target with two slashes, a full address, and a slash with a backslash, which browsers read
  // as two slashes, would all lead to another host. These and an empty target fall back to the
  // queue. No cookie is sent here, so switching the language needs no session.
  for (const char* away : {"%2F%2Fevil.test", "https%3A%2F%2Fevil.test", "%2F%5Cevil.test", ""})
    EXPECT_EQ(Send("GET", std::string("/lang?to=en&back=") + away).headers.Get("Location"), "/withdrawals") << away;
}

}  // namespace
}  // namespace server
