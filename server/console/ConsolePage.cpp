/*
 * Builds the console's complete HTML documents by joining strings: head, header, notices, body and
 * scripts. A page starts with a language and title, may be given the signed-in operator's details,
 * and gathers notices and body markup until Render puts everything together. Whether an operator
 * name is set decides between the full header, with navigation and sign-out, and a bare one
 * holding just the language link. Text and attribute values go through Html as they are inserted,
 * while the body is taken as finished markup.
 */
#include "server/console/ConsolePage.h"

#include "server/console/Html.h"
#include "server/console/WebForm.h"

namespace server {
namespace {

// System fonts only: Chinese from whatever CJK face the machine has.
constexpr const char* kStyle = R"css(
*{box-sizing:border-box}
body{margin:0;font:15px/1.5 system-ui,-apple-system,"PingFang SC","Noto Sans CJK SC","Microsoft YaHei","Droid Sans Fallback",sans-serif;color:#1f2328;background:#f4f5f7}
header{background:#b3262d;color:#fff;padding:.5rem 1rem;display:flex;flex-wrap:wrap;align-items:center;gap:.25rem 1rem}
header .brand{font-weight:700;font-size:1.05rem;margin-right:auto}
header nav{display:flex;flex-wrap:wrap;gap:.25rem}
header nav a{color:#fff;text-decoration:none;padding:.3rem .6rem;border-radius:4px}
header nav a.on,header nav a:hover{background:rgba(255,255,255,.2)}
header .who{display:flex;align-items:center;gap:.5rem;font-size:.9rem}
header .who a{color:#fff}
header .who button{background:transparent;color:#fff;border:1px solid rgba(255,255,255,.6);border-radius:4px;padding:.15rem .5rem;cursor:pointer;font:inherit}
main{max-width:1100px;margin:0 auto;padding:1rem}
h1{font-size:1.3rem;margin:.5rem 0 1rem}
h2{font-size:1.1rem;margin:1.5rem 0 .5rem}
.card{background:#fff;border:1px solid #d8dbe0;border-radius:6px;padding:1rem;margin-bottom:1rem}
.scroll{overflow-x:auto;-webkit-overflow-scrolling:touch}
table{border-collapse:collapse;width:100%;background:#fff}
th,td{text-align:left;padding:.4rem .6rem;border-bottom:1px solid #e5e7eb;white-space:nowrap}
th{background:#f0f1f3;font-weight:600}
td.num,th.num{text-align:right;font-variant-numeric:tabular-nums}
td.wrap{white-space:normal;min-width:14rem}
details.table>summary{cursor:pointer;color:#57606a;margin:.5rem 0}
tfoot td{font-weight:600;border-top:2px solid #d8dbe0}
.notice{padding:.6rem 1rem;border-radius:6px;margin-bottom:1rem}
.notice.ok{background:#e6f4ea;border:1px solid #9ad3a8}
.notice.error{background:#fdecea;border:1px solid #f1a7a0}
form.inline{display:inline}
label{display:block;margin:.5rem 0 .2rem;font-weight:600}
input[type=text],input[type=password],input[type=search],input[type=number]{font:inherit;padding:.45rem .6rem;border:1px solid #c3c7cf;border-radius:4px;width:100%;max-width:24rem}
button,.button{font:inherit;padding:.45rem 1rem;border-radius:4px;border:1px solid #b3262d;background:#b3262d;color:#fff;cursor:pointer;text-decoration:none;display:inline-block}
button.secondary,.button.secondary{background:#fff;color:#b3262d}
.actions{display:flex;flex-wrap:wrap;gap:.5rem;margin-top:.75rem}
dl.facts{display:grid;grid-template-columns:max-content minmax(0,1fr);gap:.3rem 1rem;margin:0}
dl.facts dt{color:#57606a}
dl.facts dd{margin:0;font-weight:600;overflow-wrap:anywhere}
.muted{color:#57606a;font-weight:400}
.signin{max-width:22rem;margin:4rem auto}
.chart{min-height:0}
.chart .u-legend{font-size:.85rem}
@media (max-width:640px){main{padding:.5rem}header{padding:.5rem}th,td{padding:.35rem .4rem;font-size:.9rem}.signin{margin:1.5rem auto}}
)css";

}  // namespace

// The title key is looked up here, in the page's language, so Render needs no key for it.
ConsolePage::ConsolePage(ConsoleLang lang, std::string_view titleKey)
    : m_lang(lang), m_title(ConsoleText(lang, titleKey)) {}

// Call this before CsrfField, which reads the token stored here. An empty operator name leaves the
// page in its signed-out form whatever the other arguments hold, because Render tests the name
// alone. The nav value is compared with the section names in Render, and self is where the
// language link leads back to.
void ConsolePage::SignedIn(std::string operatorName, std::string csrf, std::string nav, std::string self) {
  m_operator = std::move(operatorName);
  m_csrf = std::move(csrf);
  m_nav = std::move(nav);
  m_self = std::move(self);
}

std::string ConsolePage::CsrfField() const {
  return "<input type=\"hidden\" name=\"csrf\" value=\"" + Html(m_csrf) + "\">";
}

// Notices add up in call order. The kind becomes a second CSS class, so "error" gives class
// "notice error"; the style sheet colours "ok" and "error", and another kind gets spacing without
// colour.
void ConsolePage::Notice(std::string_view kind, std::string_view text) {
  m_notices += "<div class=\"notice " + Html(kind) + "\" role=\"status\">" + Html(text) + "</div>";
}

// Changes no member, so the result depends on what was set before the call.
std::string ConsolePage::Render() const {
  std::string html = "<!DOCTYPE html><html lang=\"";
  html += m_lang == ConsoleLang::kZh ? "zh-CN" : "en";
  html += "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">";
  html += "<title>" + Html(m_title) + " · " + Html(T("title")) + "</title><style>" + kStyle + "</style>";
  // Linked sheets follow the inline style, so on equal specificity their rules win.
  for (const auto& href : m_sheets) html += "<link rel=\"stylesheet\" href=\"" + Html(href) + "\">";
  html += "</head><body><header><span class=\"brand\">" + Html(T("title")) + "</span>";
  // A page that was given no address of its own sends the language switch back to the sign-in
  // form.
  const std::string self = m_self.empty() ? "/signin" : m_self;
  const std::string other = m_lang == ConsoleLang::kZh ? "en" : "zh";
  // The address is encoded first as a query value, so that a ? or & of its own stays inside back,
  // and then for the attribute. On a Chinese page the link carries to=en and lang="en".
  const std::string langLink = "<a id=\"lang\" href=\"/lang?to=" + other + "&amp;back=" + Html(WebForm::Encode(self)) +
                               "\" lang=\"" + (other == "en" ? "en" : "zh-CN") + "\">" + Html(T("lang.other")) + "</a>";
  if (!m_operator.empty()) {
    html += "<nav>";
    for (const char* section : {"withdrawals", "players", "economy", "audit"}) {
      html += "<a href=\"/" + std::string(section) + "\"";
      // A nav value that matches no section leaves every link unmarked.
      if (m_nav == section) html += " class=\"on\" aria-current=\"page\"";
      html += ">" + Html(T(std::string("nav.") + section)) + "</a>";
    }
    html += "</nav><span class=\"who\"><span>" + Html(m_operator) + "</span>" + langLink;
    // Signing out changes state, so it is a POST form carrying the token instead of a plain link.
    html += "<form class=\"inline\" method=\"post\" action=\"/signout\">" + CsrfField() + "<button type=\"submit\">" +
            Html(T("signout")) + "</button></form></span>";
  } else {
    html += "<span class=\"who\">" + langLink + "</span>";
  }
  // The body goes in unchanged, so whoever fills it must pass outside values through Html first.
  html += "</header><main>" + m_notices + body + "</main>";
  // The console's own script comes last, so it finds the libraries the page loaded.
  for (const auto& src : m_scripts) html += "<script src=\"" + Html(src) + "\"></script>";
  // Signed-out pages do not load this script.
  if (!m_operator.empty()) html += "<script src=\"/static/console.js\"></script>";
  html += "</body></html>";
  return html;
}

}  // namespace server
