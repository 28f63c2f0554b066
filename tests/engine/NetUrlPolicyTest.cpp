/*
 * Checks the rules for which addresses a request may go to, and the escaping of form bodies. The
 * policy tests run tables of addresses through static calls that return a verdict and write the
 * reason for a refusal into a string. The form test compares escaped text byte for byte, then
 * encodes a whole form.
 */
#include "engine/net/UrlPolicy.h"
#include "engine/net/WebForm.h"

#include <gtest/gtest.h>

#include <string>

using engine::UrlPolicy;
using engine::WebForm;

TEST(NetUrlPolicy, HttpsAnywhereAndHttpOnlyToThisMachine) {
  struct Case {
    const char* url;
    bool allowed;
    const char* whyFragment;  // part of the reason when refused
  };
  const Case cases[] = {
      {"https://api.example.com/qelvorn_2/", true, ""},
      {"HTTPS://api.example.com/", true, ""},
      {"http://127.0.0.1:8080/", true, ""},
      {"http://127.200.3.4/", true, ""},
      {"http://localhost/", true, ""},
      {"http://LocalHost:9000/x", true, ""},
      {"http://[::1]:9000/", true, ""},
      {"http://example.com/", false, "use https"},
      {"http://10.0.0.1/", false, "use https"},
      {"http://128.0.0.1/", false, "use https"},
      {"http://127.0.0.1.example.com/", false, "use https"},
      {"http://localhost.example.com/", false, "use https"},
      {"ftp://127.0.0.1/", false, "Only http and https"},
      {"file:///etc/passwd", false, ""},
      {"127.0.0.1:8080/", false, "Not a valid address"},
      {"", false, "empty"},
      {"http://exa mple.com/", false, "Not a valid address"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(UrlPolicy::IsAllowed(c.url, &why), c.allowed) << c.url;
    if (c.allowed) {
      EXPECT_TRUE(why.empty()) << c.url << ": " << why;
    } else {
      EXPECT_FALSE(why.empty()) << c.url;
      EXPECT_NE(why.find(c.whyFragment), std::string::npos) << c.url << ": " << why;
    }
  }
}

TEST(NetUrlPolicy, LoopbackHostsAreExactlyTheLocalOnes) {
  for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "127.255.255.254", "::1", "[::1]", "[0:0:0:0:0:0:0:1]"})
    EXPECT_TRUE(UrlPolicy::IsLoopbackHost(host)) << host;
  for (const char* host : {"", "localhost.", "mylocalhost", "126.0.0.1", "0.0.0.0", "::", "[::2]", "1.127.0.0", "127.0.0.1x"})
    EXPECT_FALSE(UrlPolicy::IsLoopbackHost(host)) << host;
}

TEST(NetUrlPolicy, BaseUrlRefusesCredentialsQueriesAndFragments) {
  std::string why;
  EXPECT_TRUE(UrlPolicy::IsAllowedBaseUrl("https://game.example.com/api/", &why)) << why;
  EXPECT_TRUE(UrlPolicy::IsAllowedBaseUrl("http://127.0.0.1:4000/", &why)) << why;
  for (const char* url : {"https://user:pw@game.example.com/", "https://game.example.com/?a=1",
                          "https://game.example.com/#top", "http://game.example.com/"}) {
    // Without this, a reason left by the URL before could hide a refusal that gives none.
    why.clear();
    EXPECT_FALSE(UrlPolicy::IsAllowedBaseUrl(url, &why)) << url;
    EXPECT_FALSE(why.empty()) << url;
  }
}

TEST(NetWebForm, EscapesLikeAFormAndKeepsFieldOrder) {
  // A space becomes '+', so a real '+' must become %2B. Escaping goes byte by byte: 中 turns into
  // its three UTF-8 bytes, E4 B8 AD.
  const std::pair<const char*, const char*> cases[] = {
      {"abcXYZ019", "abcXYZ019"},
      {"*-._", "*-._"},
      {"a b", "a+b"},
      {"a+b&c=d", "a%2Bb%26c%3Dd"},
      {"~/?%", "%7E%2F%3F%25"},
      {"中文", "%E4%B8%AD%E6%96%87"},
      {"\n\x7f", "%0A%7F"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(WebForm::EscapeFormValue(in), out) << in;

  WebForm form;
  form.AddField("param", "x=1&y=2");
  // Names are escaped like values, and an empty value still gets its '='.
  form.AddField("a b", "");
  EXPECT_EQ(form.Encode(), "param=x%3D1%26y%3D2&a+b=");
}
