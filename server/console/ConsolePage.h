#pragma once
// One HTML page of the console: the document around a body, with the navigation bar, the
// operator's name, the language switch and the sign-out form once signed in. Styles are
// part of the page, so it reads the same with no further file; scripts come only from the
// console's own /static/ files.
#include <string>
#include <string_view>
#include <vector>

#include "server/console/ConsoleText.h"

namespace server {

class ConsolePage {
 public:
  ConsolePage(ConsoleLang lang, std::string_view titleKey);

  // Shows the signed-in bar: `nav` is the current section ("withdrawals", ...), `self` the
  // page's own path and query, where the language switch comes back to.
  void SignedIn(std::string operatorName, std::string csrf, std::string nav, std::string self);
  void AddScript(std::string src) { m_scripts.push_back(std::move(src)); }
  void AddStyleSheet(std::string href) { m_sheets.push_back(std::move(href)); }

  std::string_view T(std::string_view key) const { return ConsoleText(m_lang, key); }
  ConsoleLang lang() const { return m_lang; }
  // The hidden field every state-changing form carries.
  std::string CsrfField() const;
  // A notice above the content: "ok" or "error".
  void Notice(std::string_view kind, std::string_view text);

  std::string body;
  std::string Render() const;

 private:
  ConsoleLang m_lang;
  std::string m_title;
  std::string m_operator, m_csrf, m_nav, m_self;
  std::string m_notices;
  std::vector<std::string> m_scripts, m_sheets;
};

}  // namespace server
