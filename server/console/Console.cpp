/*
 * Answers the operators' web console: signing in, the withdrawal queue, player pages, coin grants,
 * economy charts and the audit log. Handle wraps Route, which builds a Visit (language, time,
 * session) and passes it to one page method after the session and, for a POST, the form token have
 * been checked. Page methods read through Store::Transact, while decisions and grants go through
 * Operator under the signed-in name. After a change the browser is redirected, and the outcome
 * waits in m_flash until the next page for that session shows it.
 */
#include "server/console/Console.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/crypto/Crypto.h"
#include "server/admin/Operator.h"
#include "server/console/ConsolePage.h"
#include "server/console/ConsoleScript.h"
#include "server/console/EconomyFigures.h"
#include "server/console/Html.h"
#include "server/console/OperatorAccounts.h"
#include "server/console/WebForm.h"
#include "server/core/KeyHash.h"

namespace server {
namespace {

using http::Request;
using http::Response;

// Caps the ledger rows read per queued withdrawal, so the 24-hour figures in the queue count at
// most 200 entries.
constexpr int kQueueHistoryRows = 200;
constexpr int kPlayerRows = 20;
constexpr int kSearchLimit = 50;
constexpr int kAuditRows = 200;
constexpr int kEconomyDays = 30;
constexpr std::size_t kMaxReason = 200;
// Larger bodies are refused before a form is parsed.
constexpr std::size_t kMaxBody = 64 * 1024;
// What the ledger's rows name as the tool of the console's changes.
constexpr const char* kConsoleTool = "console";

// Compares without stopping at the first difference, so timing does not tell how much of a guess
// was right. Two empty strings do not match: a request that lacks both the cookie and the field
// must not pass.
bool SameSecret(const std::string& a, const std::string& b) {
  return !a.empty() && a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Fills in the first mark only and returns the text unchanged when it has none. Decide therefore
// calls it twice, for "%a" and "%r".
std::string Replace(std::string_view text, std::string_view mark, const std::string& value) {
  std::string out(text);
  if (auto at = out.find(mark); at != std::string::npos) out.replace(at, mark.size(), value);
  return out;
}

// Accepts plain digits only. Eighteen of them stay below the 64-bit limit of about 9.2 * 10^18, so
// the sum cannot overflow. "0042" gives 42, while "0", "-1" and "" fail. On failure out may
// already be changed, so use it only after true.
bool ParseId(std::string_view text, std::int64_t& out) {
  if (text.empty() || text.size() > 18) return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return out > 0;
}

// Reads a signed whole number with optional spaces around it: " -250 " gives -250 and "+5" gives
// 5. Zero is refused, as is a value outside 32 bits: "3000000000" has ten digits and passes the
// length test but fails the range test.
bool ParseCoins(std::string_view text, std::int64_t& out) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty() || text.size() > 10) return false;
  std::int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  out = negative ? -n : n;
  return out != 0 && out >= INT32_MIN && out <= INT32_MAX;
}

// Rounds down to whole minutes: 5,400,000 ms is 90 minutes and shows as "1 h 30 min", and 59,999
// ms shows as "0 min". Zero or less shows the wd.due text.
std::string Left(std::int64_t ms, ConsoleLang lang) {
  if (ms <= 0) return std::string(ConsoleText(lang, "wd.due"));
  std::int64_t minutes = ms / 60000;
  std::int64_t hours = minutes / 60;
  minutes %= 60;
  if (lang == ConsoleLang::kZh)
    return (hours ? std::to_string(hours) + " 小时 " : "") + std::to_string(minutes) + " 分钟";
  return (hours ? std::to_string(hours) + " h " : "") + std::to_string(minutes) + " min";
}

std::string_view StatusKey(WithdrawalStatus s) {
  switch (s) {
    case WithdrawalStatus::kUnderReview: return "status.review";
    case WithdrawalStatus::kPaid: return "status.paid";
    case WithdrawalStatus::kRejected: return "status.rejected";
  }
  // Reached only for a value without a case above; the switch has no default, so compilers can
  // warn when a new status is left out.
  return "status.review";
}

// Returns finished markup, so callers insert it without Html(). The name inside is escaped here,
// because nicknames come from the client.
std::string PlayerLabel(const Account& a) {
  std::string name = a.nickname.empty() ? a.uuid.substr(0, 8) : a.nickname;
  return "<a href=\"/players/" + std::to_string(a.id) + "\">" + Html(name) + "</a> <span class=\"muted\">#" +
         std::to_string(a.id) + "</span>";
}

// A path the language switch may send the browser back to: one of ours, never another site.
bool LocalPath(const std::string& path) {
  // Browsers read "//host" and "/\host" as another site, so the second character is checked too.
  // Line breaks would end the Location header early. A bare "/" also fails, and Language then uses
  // /withdrawals.
  return path.size() > 1 && path[0] == '/' && path[1] != '/' && path[1] != '\\' &&
         path.find_first_of("\r\n") == std::string::npos;
}

// Handle adds these to page, redirect and error responses alike. Scripts may come only from the
// console itself, so inline script in a page would not run; chart data therefore has to travel in
// an attribute. no-store keeps player data out of browser caches.
void AddSecurityHeaders(Response& r) {
  r.headers.Set("Content-Security-Policy",
                "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
                "form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
  r.headers.Set("X-Content-Type-Options", "nosniff");
  r.headers.Set("X-Frame-Options", "DENY");
  r.headers.Set("Referrer-Policy", "same-origin");
  r.headers.Set("Cache-Control", "no-store");
}

// One table with a chart above it: `columns` are the series, each with its values per day.
struct Series {
  std::string name;
  // One value per day, in the order of the days vector; ChartSection indexes it without a bounds
  // check.
  std::vector<double> values;
  bool yuan = false;
};

std::string FormatValue(double v, bool yuan) {
  // v is in yuan and is passed on in hundredths. Rounding matters: 0.29 * 100 is slightly below 29
  // in binary, and plain truncation would show one fen less.
  if (yuan) return EconomyFigures::Yuan(static_cast<std::int64_t>(std::llround(v * 100)));
  return std::to_string(static_cast<std::int64_t>(std::llround(v)));
}

std::string ChartSection(const ConsolePage& page, const std::string& id, std::string_view titleKey,
                         const std::vector<EconomyDay>& days, const std::vector<Series>& series) {
  nlohmann::json spec{{"labels", nlohmann::json::array()}, {"series", nlohmann::json::array()}};
  // Drops the year and its dash: "2024-03-07" becomes "03-07".
  for (const auto& d : days) spec["labels"].push_back(d.date.substr(5));
  for (const auto& s : series) spec["series"].push_back({{"name", s.name}, {"values", s.values}});
  std::string html = "<section class=\"card\" id=\"" + id + "\"><h2>" + Html(page.T(titleKey)) + "</h2>";
  spec["xLabel"] = std::string(page.T("ec.day"));
  // Escaping the JSON keeps its quotes from ending the attribute.
  html += "<div class=\"chart\" data-chart=\"" + Html(spec.dump()) + "\"></div>";
  // Open, so it is there without the chart; the script folds it once the chart is drawn.
  html += "<details class=\"table\" open><summary>" + Html(page.T("ec.table")) + "</summary>";
  html += "<div class=\"scroll\"><table class=\"figures\"><thead><tr><th>" + Html(page.T("ec.day")) + "</th>";
  for (const auto& s : series) html += "<th class=\"num\">" + Html(s.name) + "</th>";
  html += "</tr></thead><tbody>";
  std::vector<double> totals(series.size(), 0);
  // Counts down, so the table lists the days in the reverse of the chart's order. The test sees i
  // before the decrement, so the loop ends after index 0 and does not run at all when there are no
  // days.
  for (std::size_t i = days.size(); i-- > 0;) {
    html += "<tr><td>" + days[i].date + "</td>";
    for (std::size_t k = 0; k < series.size(); ++k) {
      html += "<td class=\"num\">" + FormatValue(series[k].values[i], series[k].yuan) + "</td>";
      totals[k] += series[k].values[i];
    }
    html += "</tr>";
  }
  html += "</tbody><tfoot><tr><td>" + Html(page.T("ec.total")) + "</td>";
  for (std::size_t k = 0; k < series.size(); ++k)
    html += "<td class=\"num\">" + FormatValue(totals[k], series[k].yuan) + "</td>";
  html += "</tr></tfoot></table></div></details></section>";
  return html;
}

}  // namespace

Console::Console(const ServerConfig& config, Store& store, Options options, Economy::Clock clock)
    : m_config(config),
      m_store(store),
      m_options(std::move(options)),
      m_clock(std::move(clock)),
      m_days(config.utcOffsetMinutes) {}

// Route may throw from the store or a page method; the operator then gets a bare 500 while the
// cause goes to the log only.
Response Console::Handle(const Request& request) {
  try {
    Response r = Route(request);
    AddSecurityHeaders(r);
    return r;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("console: ") + request.method + " " + request.path + " failed: " + e.what());
    Response r = Response::Text(500, "internal error\n");
    AddSecurityHeaders(r);
    return r;
  }
}

Response Console::Route(const Request& request) {
  const WebForm cookies = WebForm::Cookies(request.Header("Cookie"));
  // The clock is read once here, so the session lookup and the page's figures share the same time.
  // A language cookie other than "en", or none, means Chinese.
  Visit v{request, cookies.Get(kLangCookie) == "en" ? ConsoleLang::kEn : ConsoleLang::kZh, m_clock(), std::nullopt,
          {}};
  const std::string& path = request.path;
  const bool get = request.method == "GET" || request.method == "HEAD";
  const bool post = request.method == "POST";
  if (request.body.size() > kMaxBody) return Message(v, 413, "notfound");

  // Signing in and choosing a language must come before the session check, since a visitor without
  // a session needs both.
  if (path == "/signin") {
    if (get) return SignInForm(v, "", 200);
    if (post) return SignIn(v);
    return Message(v, 405, "notfound");
  }
  if (path == "/lang" && get) return Language(v);

  const std::string token = cookies.Get(kSessionCookie);
  if (!token.empty()) {
    // The store knows a session only by the hash of its token, so the cookie's value is hashed
    // before the lookup.
    v.tokenHash = KeyHash(token);
    m_store.Transact([&](StoreSession& s) { v.session = s.ConsoleSessionByHash(v.tokenHash, v.now); });
  }
  if (!v.session) {
    // Pages send the browser to the sign-in form; anything else is refused outright.
    if (get) return Redirect(token.empty() ? "/signin" : "/signin?expired=1");
    return Message(v, 401, "unauth");
  }
  if (post) {
    // A form is accepted only with this session's token, and only from our own pages.
    const std::string origin = request.Header("Origin");
    const std::string host = request.Header("Host");
    // Origin has to equal scheme plus Host, so a page on another port is foreign too. When either
    // header is absent, the form token alone decides.
    const bool foreign = !origin.empty() && !host.empty() &&
                         origin != (request.tls ? "https://" : "http://") + host;
    const WebForm form = WebForm::Parse(request.body);
    if (foreign || !SameSecret(form.Get("csrf"), v.session->csrfToken)) {
      engine::Log::Warning("console: refused a form without a valid CSRF token from " + request.peer + " to " +
                           path);
      return Message(v, 403, "csrf.bad");
    }
  }

  if (get && (path == "/" || path.empty())) return Redirect("/withdrawals");
  // Static files too are served only with a session, as the check above has already run. 8 is the
  // length of "/static/".
  if (get && path.rfind("/static/", 0) == 0) return Static(path.substr(8));
  if (get && path == "/withdrawals") return WithdrawalQueue(v);
  if (post && path == "/withdrawals/confirm") return ConfirmDecision(v);
  if (post && path == "/withdrawals/decide") return Decide(v);
  if (get && path == "/players") return Players(v);
  if (get && path == "/economy") return EconomyPage(v);
  if (get && path == "/audit") return Audit(v);
  if (post && path == "/signout") return SignOut(v);
  if (path.rfind("/players/", 0) == 0) {
    std::string rest = path.substr(9);
    // For /players/42/grant, rest is "42/grant"; cutting the six characters of "/grant" leaves
    // "42". The size must exceed 6 so that something is left for the id.
    const bool grant = rest.size() > 6 && rest.compare(rest.size() - 6, 6, "/grant") == 0;
    if (grant) rest.resize(rest.size() - 6);
    std::int64_t id = 0;
    if (ParseId(rest, id)) {
      // A GET of the grant address or a POST to the plain player address matches neither line and
      // ends as 404.
      if (get && !grant) return Player(v, id);
      if (post && grant) return Grant(v, id);
    }
  }
  return Message(v, 404, "notfound");
}

// ---- Signing in and out -------------------------------------------------------------------

Response Console::SignInForm(const Visit& v, std::string_view noticeKey, int status, std::string notice) {
  const WebForm query = WebForm::Parse(v.request.query);
  ConsolePage page(v.lang, "signin.title");
  // The caller's own notice text, if given, replaces the one for the key; SignIn uses that to fill
  // in the waiting time.
  if (!noticeKey.empty()) page.Notice("error", notice.empty() ? std::string(page.T(noticeKey)) : notice);
  else if (query.Get("expired") == "1") page.Notice("error", page.T("signin.expired"));
  // The form's token is tied to a cookie of its own, so a sign-in cannot be posted from
  // another site into this browser. A browser that has one keeps it: it may load the form
  // again behind the operator's back (a favicon sent here to sign in) while the first
  // form is being filled in.
  std::string formToken = WebForm::Cookies(v.request.Header("Cookie")).Get(kSignInCookie);
  // Reuses the cookie only if it looks like RandomHex(16) output, 32 lower-case hex digits. The
  // value comes from the browser and is written into the page unescaped below, so nothing but hex
  // may pass.
  if (formToken.size() != 32 || formToken.find_first_not_of("0123456789abcdef") != std::string::npos)
    formToken = platform::crypto::RandomHex(16);
  page.body = "<div class=\"signin card\"><h1>" + Html(page.T("signin.title")) +
              "</h1><form method=\"post\" action=\"/signin\"><input type=\"hidden\" name=\"csrf\" value=\"" +
              formToken + "\"><label for=\"name\">" + Html(page.T("signin.name")) +
              "</label><input type=\"text\" id=\"name\" name=\"name\" autocomplete=\"username\" required "
              "autofocus><label for=\"password\">" +
              Html(page.T("signin.password")) +
              "</label><input type=\"password\" id=\"password\" name=\"password\" autocomplete=\"current-password\" "
              "required><div class=\"actions\"><button type=\"submit\">" +
              Html(page.T("signin.submit")) + "</button></div></form></div>";
  Response r = Page(page, status);
  // Path=/signin limits the cookie to this form. Secure is added only under TLS, because browsers
  // may refuse Secure cookies that arrive over plain HTTP.
  r.headers.Add("Set-Cookie", std::string(kSignInCookie) + "=" + formToken +
                                  "; Path=/signin; HttpOnly; SameSite=Strict; Max-Age=3600" +
                                  (v.request.tls ? "; Secure" : ""));
  return r;
}

// The order of the checks matters: a stale form is turned away without counting as a failed
// attempt, and a throttled one returns before the password is looked at. The three refusals show
// the form again with status 403, 429 or 401.
Response Console::SignIn(const Visit& v) {
  const WebForm form = WebForm::Parse(v.request.body);
  const WebForm cookies = WebForm::Cookies(v.request.Header("Cookie"));
  if (!SameSecret(form.Get("csrf"), cookies.Get(kSignInCookie))) return SignInForm(v, "signin.stale", 403);
  const std::string name = form.Get("name");
  const std::string password = form.Get("password");
  const std::int64_t wait = m_throttle.WaitMs(name, v.request.peer, v.now);
  if (wait > 0) {
    // Rounds up, so the browser is not told to come back too early: 1 ms gives 1 second and 1500
    // ms gives 2.
    const std::string seconds = std::to_string((wait + 999) / 1000);
    Response r = SignInForm(v, "signin.wait", 429, Replace(ConsoleText(v.lang, "signin.wait"), "%s", seconds));
    r.headers.Set("Retry-After", seconds);
    return r;
  }
  auto op = OperatorAccounts::Check(m_store, name, password);
  if (!op) {
    m_throttle.Failed(name, v.request.peer, v.now);
    engine::Log::Warning("console: failed sign-in from " + v.request.peer);
    return SignInForm(v, "signin.wrong", 401);
  }
  m_throttle.Succeeded(name, v.request.peer);
  // The token itself goes only into the cookie; the stored session holds its hash, so a stored row
  // cannot be used as a cookie.
  const std::string token = platform::crypto::RandomHex(32);
  ConsoleSession session;
  session.tokenHash = KeyHash(token);
  session.operatorId = op->id;
  session.operatorName = op->name;
  session.csrfToken = platform::crypto::RandomHex(32);
  // The clock counts milliseconds and the setting seconds, so 1800 becomes 1,800,000.
  session.expiresAt = v.now + static_cast<std::int64_t>(m_config.consoleSessionSeconds * 1000);
  m_store.Transact([&](StoreSession& s) {
    // Clears out ended sessions on the way, in the same transaction as the insert.
    s.DeleteExpiredConsoleSessions(v.now);
    s.InsertConsoleSession(session);
  });
  engine::Log::Info("console: operator " + op->name + " signed in from " + v.request.peer);
  Response r = Redirect("/withdrawals");
  // The cookie outlives the session by an hour, so a browser that comes back soon after
  // the end is told its session expired instead of just meeting the sign-in form.
  r.headers.Add("Set-Cookie", SessionCookie(token, m_config.consoleSessionSeconds + 3600, v.request.tls));
  // Max-Age=0 deletes the form's cookie. The path has to equal the one it was set with, or the
  // browser would keep it.
  r.headers.Add("Set-Cookie", std::string(kSignInCookie) + "=; Path=/signin; HttpOnly; SameSite=Strict; Max-Age=0");
  return r;
}

// Removing the stored session ends it even for a copy of the cookie; the notices filed under its
// hash go too, as no later visit could collect them.
Response Console::SignOut(const Visit& v) {
  m_store.Transact([&](StoreSession& s) { s.DeleteConsoleSession(v.tokenHash); });
  {
    std::lock_guard lock(m_flashMutex);
    m_flash.erase(v.tokenHash);
  }
  Response r = Redirect("/signin");
  r.headers.Add("Set-Cookie", SessionCookie("", 0, v.request.tls));
  return r;
}

// Shared by signing in and signing out, where an empty value with 0 seconds makes the browser drop
// the cookie. Fractions of a second are cut off.
std::string Console::SessionCookie(const std::string& value, double seconds, bool secure) const {
  return std::string(kSessionCookie) + "=" + value + "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" +
         std::to_string(static_cast<std::int64_t>(seconds)) + (secure ? "; Secure" : "");
}

Response Console::Language(const Visit& v) {
  const WebForm query = WebForm::Parse(v.request.query);
  const std::string to = query.Get("to") == "en" ? "en" : "zh";
  const std::string back = query.Get("back");
  // The back value comes from the query string, so it is followed only if LocalPath accepts it.
  Response r = Redirect(LocalPath(back) ? back : "/withdrawals");
  r.headers.Add("Set-Cookie", std::string(kLangCookie) + "=" + to + "; Path=/; SameSite=Strict; Max-Age=31536000" +
                                  (v.request.tls ? "; Secure" : ""));
  return r;
}

// ---- Shared page parts ----------------------------------------------------------------------

ConsolePage Console::SignedInPage(Visit& v, std::string_view titleKey, std::string nav) {
  ConsolePage page(v.lang, titleKey);
  std::string self = v.request.path;
  if (!v.request.query.empty()) self += "?" + v.request.query;
  // The address of a page made by a POST cannot be opened with GET, so the section's own page
  // stands in: the confirm page gives "/withdrawals". nav has to be read here, before it is moved
  // from below.
  if (v.request.method != "GET") self = "/" + nav;
  page.SignedIn(v.session->operatorName, v.session->csrfToken, std::move(nav), self);
  // Taking the notices removes them, so a page that is built and then thrown away would lose them.
  TakeFlash(v, page);
  return page;
}

Response Console::Page(const ConsolePage& page, int status) const {
  return Response::Text(status, page.Render(), "text/html; charset=utf-8");
}

Response Console::Message(const Visit& v, int status, std::string_view key) const {
  ConsolePage page(v.lang, key);
  // Also used for visitors without a session, whose link leads to the sign-in form.
  page.body = "<div class=\"card\"><p>" + Html(page.T(key)) + "</p><p><a href=\"" +
              (v.session ? "/withdrawals" : "/signin") + "\">" + Html(page.T(v.session ? "back" : "signin.submit")) +
              "</a></p></div>";
  return Page(page, status);
}

Response Console::Redirect(const std::string& to) const {
  // 303 makes the browser fetch the target with GET, so reloading the next page does not send the
  // form again.
  Response r = Response::Text(303, "");
  r.contentType.clear();
  r.headers.Set("Location", to);
  return r;
}

void Console::Flash(const Visit& v, std::string kind, std::string text) {
  std::lock_guard lock(m_flashMutex);
  auto& list = m_flash[v.tokenHash];
  // Further notices are dropped, so deciding a long list cannot grow the memory held for one
  // session without end.
  if (list.size() < 50) list.emplace_back(std::move(kind), std::move(text));
}

void Console::TakeFlash(const Visit& v, ConsolePage& page) {
  std::vector<std::pair<std::string, std::string>> list;
  {
    std::lock_guard lock(m_flashMutex);
    auto it = m_flash.find(v.tokenHash);
    if (it == m_flash.end()) return;
    // Moves the list out under the lock and renders it after release, so other requests wait only
    // briefly.
    list = std::move(it->second);
    m_flash.erase(it);
  }
  for (const auto& [kind, text] : list) page.Notice(kind, text);
}

Response Console::Static(const std::string& name) const {
  if (name == "console.js") return Response::Text(200, kConsoleScript, "text/javascript; charset=utf-8");
  // Only these two names are looked up on disk. Another name, such as one with "../", leaves type
  // null and gets 404.
  const char* type = name == "uPlot.iife.min.js" ? "text/javascript; charset=utf-8"
                     : name == "uPlot.min.css"   ? "text/css; charset=utf-8"
                                                 : nullptr;
  if (!type || m_options.staticDir.empty()) return Response::Text(404, "not found\n");
  std::ifstream in(m_options.staticDir + "/" + name, std::ios::binary);
  if (!in) return Response::Text(404, "not found\n");
  std::ostringstream content;
  content << in.rdbuf();
  Response r = Response::Text(200, content.str(), type);
  return r;
}

// ---- Withdrawals ----------------------------------------------------------------------------

Response Console::WithdrawalQueue(Visit& v) {
  struct Row {
    Withdrawal w;
    Account a;
    // paid and rejected count the player's withdrawals without a time limit; claimsToday and
    // coinsToday cover the last 24 hours, not the calendar day.
    int paid = 0, rejected = 0, claimsToday = 0;
    std::int64_t coinsToday = 0;
  };
  std::vector<Row> rows;
  m_store.Transact([&](StoreSession& s) {
    // Starts from empty, so the result would stay right if the callback were run again.
    rows.clear();
    // Comes before the listing in the same transaction, so the queue already shows its effect.
    s.SettleDue(v.now);
    for (const auto& w : s.WithdrawalsUnderReview()) {
      Row row{w, s.AccountById(w.accountId).value_or(Account{})};
      for (const auto& h : s.Withdrawals(w.accountId)) {
        // A comparison adds 1 or 0; a withdrawal still under review adds to neither count.
        row.paid += h.status == WithdrawalStatus::kPaid;
        row.rejected += h.status == WithdrawalStatus::kRejected;
      }
      for (const auto& e : s.RecentLedger(w.accountId, kQueueHistoryRows)) {
        // Stopping here relies on RecentLedger returning the newest entries first.
        if (e.createdAt < v.now - 24 * 3600 * 1000LL) break;
        // Only video and wheel entries count as claims; a coin grant does not.
        if (e.source != ledger::kVideo && e.source != ledger::kWheel) continue;
        ++row.claimsToday;
        row.coinsToday += e.coins;
      }
      rows.push_back(std::move(row));
    }
  });
  ConsolePage page = SignedInPage(v, "nav.withdrawals", "withdrawals");
  const bool zh = v.lang == ConsoleLang::kZh;
  std::string& b = page.body;
  b += "<h1>" + Html(page.T("wd.queue")) + " <span class=\"muted\">(" + std::to_string(rows.size()) + ")</span></h1>";
  if (rows.empty()) {
    b += "<div class=\"card\"><p>" + Html(page.T("wd.none")) + "</p></div>";
    return Page(page);
  }
  // One form holds the whole table: the ticked boxes send their ids, and the button pressed sends
  // action as approve or reject. ConfirmDecision receives both and shows the choice once more
  // before it takes effect.
  b += "<form method=\"post\" action=\"/withdrawals/confirm\">" + page.CsrfField();
  b += "<div class=\"scroll\"><table id=\"queue\"><thead><tr><th><input type=\"checkbox\" id=\"select-all\" "
       "aria-label=\"" +
       Html(page.T("wd.select")) + "\"></th><th>" + Html(page.T("wd.id")) + "</th><th>" + Html(page.T("wd.player")) +
       "</th><th class=\"num\">" + Html(page.T("wd.amount")) + "</th><th class=\"num\">" + Html(page.T("wd.coins")) +
       "</th><th>" + Html(page.T("wd.applied")) + "</th><th>" + Html(page.T("wd.left")) + "</th><th>" +
       Html(page.T("wd.history")) + "</th></tr></thead><tbody>";
  for (const auto& r : rows) {
    const std::string id = std::to_string(r.w.id);
    std::string history = zh ? "已打款 " + std::to_string(r.paid) + " · 已拒绝 " + std::to_string(r.rejected) +
                                   " · 24 小时内领取 " + std::to_string(r.claimsToday) + " 次（" +
                                   std::to_string(r.coinsToday) + " 金币）· 余额 " + std::to_string(r.a.money)
                             : "paid " + std::to_string(r.paid) + " · rejected " + std::to_string(r.rejected) +
                                   " · " + std::to_string(r.claimsToday) + " claims in 24 h (" +
                                   std::to_string(r.coinsToday) + " coins) · balance " + std::to_string(r.a.money);
    b += "<tr data-id=\"" + id + "\"><td><input type=\"checkbox\" name=\"id\" value=\"" + id + "\" aria-label=\"" +
         Html(page.T("wd.select")) + " " + id + "\"></td><td>" + id + "</td><td>" + PlayerLabel(r.a) +
         "</td><td class=\"num\">" + Html(r.w.amount) + "</td><td class=\"num\">" + std::to_string(r.w.coins) +
         "</td><td>" + Time(r.w.createdAt) + "</td><td>" + Left(r.w.dueAt - v.now, v.lang) +
         "</td><td class=\"wrap\">" + Html(history) + "</td></tr>";
  }
  b += "</tbody></table></div><div class=\"actions\"><button type=\"submit\" name=\"action\" value=\"approve\" "
       "id=\"approve\">" +
       Html(page.T("wd.approve")) + "</button><button type=\"submit\" name=\"action\" value=\"reject\" id=\"reject\" "
       "class=\"secondary\">" +
       Html(page.T("wd.reject")) + "</button></div></form>";
  return Page(page);
}

// Decides nothing yet. It reads the chosen withdrawals again from the store and writes their ids
// into hidden fields, which the confirm button posts to Decide.
Response Console::ConfirmDecision(Visit& v) {
  const WebForm form = WebForm::Parse(v.request.body);
  const std::string action = form.Get("action") == "reject" ? "reject" : "approve";
  std::vector<std::pair<Withdrawal, Account>> picked;
  m_store.Transact([&](StoreSession& s) {
    picked.clear();
    for (const auto& text : form.All("id")) {
      std::int64_t id = 0;
      // Malformed and unknown ids are skipped without a notice; only when none is left does the
      // operator see wd.pick.
      if (!ParseId(text, id)) continue;
      if (auto w = s.WithdrawalById(id)) picked.emplace_back(*w, s.AccountById(w->accountId).value_or(Account{}));
    }
  });
  if (picked.empty()) {
    Flash(v, "error", std::string(ConsoleText(v.lang, "wd.pick")));
    return Redirect("/withdrawals");
  }
  ConsolePage page = SignedInPage(v, "nav.withdrawals", "withdrawals");
  std::string& b = page.body;
  b += "<h1>" + Html(page.T(action == "approve" ? "wd.confirm.approve" : "wd.confirm.reject")) + "</h1>";
  b += "<form method=\"post\" action=\"/withdrawals/decide\" class=\"card\">" + page.CsrfField() +
       "<input type=\"hidden\" name=\"action\" value=\"" + action + "\"><div class=\"scroll\"><table id=\"confirm\">"
       "<thead><tr><th>" + Html(page.T("wd.id")) + "</th><th>" + Html(page.T("wd.player")) + "</th><th class=\"num\">" +
       Html(page.T("wd.amount")) + "</th><th class=\"num\">" + Html(page.T("wd.coins")) + "</th><th>" +
       Html(page.T("pl.status")) + "</th></tr></thead><tbody>";
  for (const auto& [w, a] : picked) {
    const std::string id = std::to_string(w.id);
    // The status shown is the present one, so a withdrawal decided since the queue was loaded
    // stands out.
    b += "<tr><td>" + id + "<input type=\"hidden\" name=\"id\" value=\"" + id + "\"></td><td>" + PlayerLabel(a) +
         "</td><td class=\"num\">" + Html(w.amount) + "</td><td class=\"num\">" + std::to_string(w.coins) +
         "</td><td>" + Html(page.T(StatusKey(w.status))) + "</td></tr>";
  }
  b += "</tbody></table></div><div class=\"actions\"><button type=\"submit\" id=\"confirm-button\">" +
       Html(page.T("wd.confirm")) + "</button><a class=\"button secondary\" href=\"/withdrawals\">" +
       Html(page.T("wd.cancel")) + "</a></div></form>";
  return Page(page);
}

// Decides each id in its own call, so a refusal becomes a notice and the rest still go on. An
// exception other than Refused leaves the loop and reaches Handle, and the ids after it are not
// tried.
Response Console::Decide(Visit& v) {
  const WebForm form = WebForm::Parse(v.request.body);
  const bool approve = form.Get("action") != "reject";
  Operator op(m_store, m_clock, kConsoleTool, v.session->operatorName);
  // Counted by the status that Operator::Decide returns, not by the button pressed.
  int approved = 0, rejected = 0;
  for (const auto& text : form.All("id")) {
    std::int64_t id = 0;
    if (!ParseId(text, id)) continue;
    try {
      Withdrawal w = op.Decide(id, approve);
      (w.status == WithdrawalStatus::kPaid ? approved : rejected) += 1;
      engine::Log::Info("console: operator " + v.session->operatorName + (approve ? " approved" : " rejected") +
                        " withdrawal " + std::to_string(id));
    } catch (const Operator::Refused& e) {
      Flash(v, "error", std::string(ConsoleText(v.lang, "wd.failed")) + ": " + e.what());
    }
  }
  if (approved + rejected == 0 && form.All("id").empty()) Flash(v, "error", std::string(ConsoleText(v.lang, "wd.pick")));
  std::string done = Replace(ConsoleText(v.lang, "wd.done"), "%a", std::to_string(approved));
  Flash(v, "ok", Replace(done, "%r", std::to_string(rejected)));
  return Redirect("/withdrawals");
}

// ---- Players --------------------------------------------------------------------------------

Response Console::Players(Visit& v) {
  const std::string q = WebForm::Parse(v.request.query).Get("q").substr(0, 100);
  std::vector<Account> found;
  // Asks for one account more than is shown: 51 found means there are more than 50, and the table
  // is cut back with a hint.
  if (!q.empty()) m_store.Transact([&](StoreSession& s) { found = s.FindAccounts(q, kSearchLimit + 1); });
  // A single match goes straight to that player's page.
  if (found.size() == 1) return Redirect("/players/" + std::to_string(found[0].id));
  ConsolePage page = SignedInPage(v, "nav.players", "players");
  std::string& b = page.body;
  b += "<h1>" + Html(page.T("nav.players")) + "</h1><form method=\"get\" action=\"/players\" class=\"card\"><label "
       "for=\"q\">" +
       Html(page.T("pl.search")) + "</label><input type=\"search\" id=\"q\" name=\"q\" value=\"" + Html(q) +
       "\"><div class=\"actions\"><button type=\"submit\">" + Html(page.T("pl.go")) + "</button></div></form>";
  if (q.empty()) return Page(page);
  if (found.empty()) {
    b += "<div class=\"card\"><p>" + Html(page.T("pl.none")) + "</p></div>";
    return Page(page);
  }
  if (found.size() > static_cast<std::size_t>(kSearchLimit)) {
    found.resize(kSearchLimit);
    b += "<p class=\"muted\">" + Html(Replace(page.T("pl.many"), "%s", std::to_string(kSearchLimit))) + "</p>";
  }
  b += "<div class=\"scroll\"><table id=\"results\"><thead><tr><th>" + Html(page.T("pl.userid")) + "</th><th>" +
       Html(page.T("pl.nickname")) + "</th><th>UUID</th><th class=\"num\">" + Html(page.T("pl.balance")) +
       "</th><th>" + Html(page.T("pl.state")) + "</th></tr></thead><tbody>";
  for (const auto& a : found)
    b += "<tr><td><a href=\"/players/" + std::to_string(a.id) + "\">" + std::to_string(a.id) + "</a></td><td>" +
         Html(a.nickname) + "</td><td>" + Html(a.uuid) + "</td><td class=\"num\">" + std::to_string(a.money) +
         "</td><td>" + Html(page.T(a.disabled ? "pl.disabled" : "pl.active")) + "</td></tr>";
  b += "</tbody></table></div>";
  return Page(page);
}

Response Console::Player(Visit& v, std::int64_t id) {
  std::optional<Account> account;
  std::vector<LedgerEntry> moves;
  std::vector<Withdrawal> withdrawals;
  m_store.Transact([&](StoreSession& s) {
    s.SettleDue(v.now);
    account = s.AccountById(id);
    // Leaves only the callback; the missing account is answered after the transaction.
    if (!account) return;
    moves = s.RecentLedger(id, kPlayerRows);
    withdrawals = s.Withdrawals(id);
  });
  if (!account) return Message(v, 404, "pl.unknown");
  // Withdrawals takes no limit, so the list is shortened here, keeping its front.
  if (withdrawals.size() > static_cast<std::size_t>(kPlayerRows)) withdrawals.resize(kPlayerRows);
  const Account& a = *account;
  ConsolePage page = SignedInPage(v, "nav.players", "players");
  std::string& b = page.body;
  b += "<h1>" + Html(a.nickname.empty() ? a.uuid : a.nickname) + " <span class=\"muted\">#" + std::to_string(a.id) +
       "</span></h1><div class=\"card\"><dl class=\"facts\" id=\"facts\">";
  // Inserts value as markup, so callers pass text through Html() first; plain numbers need no
  // escaping.
  auto fact = [&](std::string_view key, const std::string& value, const char* id = nullptr) {
    b += "<dt>" + Html(page.T(key)) + "</dt><dd" + (id ? std::string(" id=\"") + id + "\"" : std::string()) + ">" +
         value + "</dd>";
  };
  fact("pl.balance", std::to_string(a.money), "balance");
  fact("pl.pot", std::to_string(a.potUsable) + " + " + std::to_string(a.potPending), "pot");
  fact("pl.levels", "<span class=\"muted\">" + Html(page.T("pl.levels.unknown")) + "</span>");
  fact("pl.userid", std::to_string(a.id));
  b += "<dt>UUID</dt><dd>" + Html(a.uuid) + "</dd>";
  fact("pl.state", Html(page.T(a.disabled ? "pl.disabled" : "pl.active")));
  fact("pl.created", Time(a.createdAt));
  b += "</dl></div>";

  // The form takes negative amounts too, since the field has no minimum and ParseCoins reads a
  // sign.
  b += "<h2>" + Html(page.T("pl.grant")) + "</h2><form method=\"post\" class=\"card\" id=\"grant\" action=\"/players/" +
       std::to_string(a.id) + "/grant\">" + page.CsrfField() + "<label for=\"coins\">" +
       Html(page.T("pl.grant.coins")) +
       "</label><input type=\"number\" id=\"coins\" name=\"coins\" step=\"1\" required><label for=\"reason\">" +
       Html(page.T("pl.grant.reason")) + "</label><input type=\"text\" id=\"reason\" name=\"reason\" maxlength=\"" +
       std::to_string(kMaxReason) + "\" required><div class=\"actions\"><button type=\"submit\">" +
       Html(page.T("pl.grant.submit")) + "</button></div></form>";

  b += "<h2>" + Html(page.T("pl.claims")) + "</h2>";
  if (moves.empty()) {
    b += "<p class=\"muted\">" + Html(page.T("pl.claims.none")) + "</p>";
  } else {
    b += "<div class=\"scroll\"><table id=\"claims\"><thead><tr><th>" + Html(page.T("pl.time")) + "</th><th>" +
         Html(page.T("pl.kind")) + "</th><th class=\"num\">" + Html(page.T("wd.coins")) + "</th><th class=\"num\">" +
         Html(page.T("pl.after")) + "</th></tr></thead><tbody>";
    // A gain gets its "+" by hand, while a loss already carries its minus: 50 shows as "+50" and
    // -300 as "-300".
    for (const auto& e : moves)
      b += "<tr data-source=\"" + Html(e.source) + "\"><td>" + Time(e.createdAt) + "</td><td>" +
           Html(page.T("source." + e.source)) + "</td><td class=\"num\">" + (e.coins > 0 ? "+" : "") +
           std::to_string(e.coins) + "</td><td class=\"num\">" + std::to_string(e.balance) + "</td></tr>";
    b += "</tbody></table></div>";
  }
  b += "<h2>" + Html(page.T("pl.withdrawals")) + "</h2>";
  if (withdrawals.empty()) {
    b += "<p class=\"muted\">" + Html(page.T("pl.withdrawals.none")) + "</p>";
  } else {
    b += "<div class=\"scroll\"><table id=\"player-withdrawals\"><thead><tr><th>" + Html(page.T("wd.id")) + "</th><th>" +
         Html(page.T("wd.applied")) + "</th><th class=\"num\">" + Html(page.T("wd.amount")) + "</th><th class=\"num\">" +
         Html(page.T("wd.coins")) + "</th><th>" + Html(page.T("pl.status")) + "</th></tr></thead><tbody>";
    for (const auto& w : withdrawals)
      b += "<tr><td>" + std::to_string(w.id) + "</td><td>" + Time(w.createdAt) + "</td><td class=\"num\">" +
           Html(w.amount) + "</td><td class=\"num\">" + std::to_string(w.coins) + "</td><td>" +
           Html(page.T(StatusKey(w.status))) + "</td></tr>";
    b += "</tbody></table></div>";
  }
  return Page(page);
}

// Bad input, a refusal and success all end in a redirect back to the player page with a notice; an
// unknown id gives 404 once the input has passed.
Response Console::Grant(Visit& v, std::int64_t id) {
  const WebForm form = WebForm::Parse(v.request.body);
  std::int64_t coins = 0;
  std::string reason = form.Get("reason");
  while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  const std::string back = "/players/" + std::to_string(id);
  // Checks again what the page's form asks for, as a browser's own checks can be skipped. Line
  // breaks inside the reason are refused, while those at its end were trimmed above.
  if (!ParseCoins(form.Get("coins"), coins) || reason.empty() || reason.size() > kMaxReason ||
      reason.find_first_of("\r\n") != std::string::npos) {
    Flash(v, "error", std::string(ConsoleText(v.lang, "pl.grant.bad")));
    return Redirect(back);
  }
  std::optional<Account> account;
  // Operator::Grant names the player by uuid, so the id from the path is translated first.
  m_store.Transact([&](StoreSession& s) { account = s.AccountById(id); });
  if (!account) return Message(v, 404, "pl.unknown");
  try {
    Operator(m_store, m_clock, kConsoleTool, v.session->operatorName).Grant(account->uuid, coins, reason);
    engine::Log::Info("console: operator " + v.session->operatorName + " granted " + std::to_string(coins) +
                      " coins to player " + std::to_string(id));
    Flash(v, "ok", Replace(ConsoleText(v.lang, "pl.grant.done"), "%s", std::to_string(coins)));
  } catch (const Operator::Refused& e) {
    Flash(v, "error", std::string(ConsoleText(v.lang, "wd.failed")) + ": " + e.what());
  }
  return Redirect(back);
}

// ---- Economy and audit ----------------------------------------------------------------------

Response Console::EconomyPage(Visit& v) {
  std::vector<EconomyDay> days;
  m_store.Transact([&](StoreSession& s) { days = EconomyFigures::LastDays(s, m_days, v.now, kEconomyDays); });
  ConsolePage page = SignedInPage(v, "nav.economy", "economy");
  page.AddStyleSheet("/static/uPlot.min.css");
  // Without the chart library the tables stay on their own.
  page.AddScript("/static/uPlot.iife.min.js");
  // Applies pick to each day in turn, which gives the one value per day, in the same order, that
  // ChartSection needs. yuan marks series whose values are money.
  auto series = [&](std::string_view key, auto pick, bool yuan = false) {
    Series s{std::string(page.T(key)), {}, yuan};
    for (const auto& d : days) s.values.push_back(pick(d));
    return s;
  };
  std::string& b = page.body;
  b += "<h1>" + Html(page.T("ec.title")) + "</h1>";
  b += ChartSection(page, "players", "ec.players", days,
                    {series("ec.new", [](const EconomyDay& d) { return double(d.newPlayers); }),
                     series("ec.active", [](const EconomyDay& d) { return double(d.activePlayers); })});
  b += ChartSection(page, "videos", "ec.videos", days,
                    {series("ec.videos.n", [](const EconomyDay& d) { return double(d.videosPaid); })});
  b += ChartSection(page, "coins", "ec.coins", days,
                    {series("ec.signup", [](const EconomyDay& d) { return double(d.signupCoins); }),
                     series("ec.video", [](const EconomyDay& d) { return double(d.videoCoins); }),
                     series("ec.wheel", [](const EconomyDay& d) { return double(d.wheelCoins); }),
                     series("ec.pot", [](const EconomyDay& d) { return double(d.potCoins); }),
                     series("ec.grant", [](const EconomyDay& d) { return double(d.grantCoins); })});
  b += "<p class=\"muted\">" + Html(page.T("ec.sources")) + "</p>";
  // The cash figures are in fen; dividing by 100.0 and not 100 keeps the fraction: 1250 becomes
  // 12.5. FormatValue turns that back into 1250 before formatting.
  b += ChartSection(page, "cash", "ec.cash", days,
                    {series("ec.applied", [](const EconomyDay& d) { return d.cashAppliedFen / 100.0; }, true),
                     series("ec.paid", [](const EconomyDay& d) { return d.cashPaidFen / 100.0; }, true)});
  return Page(page);
}

Response Console::Audit(Visit& v) {
  std::vector<AuditEntry> entries;
  // Reads at most kAuditRows entries, which are listed in the order the store returns them.
  m_store.Transact([&](StoreSession& s) { entries = s.AuditLog(kAuditRows); });
  ConsolePage page = SignedInPage(v, "nav.audit", "audit");
  std::string& b = page.body;
  b += "<h1>" + Html(page.T("au.title")) + "</h1>";
  if (entries.empty()) {
    b += "<div class=\"card\"><p>" + Html(page.T("au.none")) + "</p></div>";
    return Page(page);
  }
  b += "<div class=\"scroll\"><table id=\"audit\"><thead><tr><th>" + Html(page.T("pl.time")) + "</th><th>" +
       Html(page.T("au.operator")) + "</th><th>" + Html(page.T("au.action")) + "</th><th>" +
       Html(page.T("au.target")) + "</th><th>" + Html(page.T("au.detail")) + "</th></tr></thead><tbody>";
  // The stored texts are escaped one by one, as they may hold characters that HTML would read as
  // markup.
  for (const auto& e : entries)
    b += "<tr><td>" + Time(e.at) + "</td><td>" + Html(e.operatorName) + "</td><td>" + Html(e.action) + "</td><td>" +
         Html(e.target) + "</td><td class=\"wrap\">" + Html(e.detail) + "</td></tr>";
  b += "</tbody></table></div>";
  return Page(page);
}

}  // namespace server
