// The plain request and response values handlers are written against.
#include <gtest/gtest.h>

#include "server/http/HttpMessage.h"

namespace server::http {
namespace {

TEST(HttpMessageTest, HeaderLookupIgnoresCaseAndKeepsRepeatedFields) {
  Request req;
  req.headers.Add("Content-Type", "text/plain");
  req.headers.Add("X-Forwarded-For", "10.0.0.1");
  req.headers.Add("x-forwarded-for", "10.0.0.2");
  EXPECT_EQ(req.Header("content-type"), "text/plain");
  EXPECT_EQ(req.Header("CONTENT-TYPE"), "text/plain");
  // With a repeated field the single lookup gives the first value added; All gives both in the
  // order they were added.
  EXPECT_EQ(req.Header("X-FORWARDED-FOR"), "10.0.0.1");
  EXPECT_EQ(req.headers.All("X-Forwarded-For"), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  // One letter short of a real name must not match as a prefix. Header gives an empty string for
  // an absent field, while Find gives nullptr, so only Find tells absent from empty.
  EXPECT_EQ(req.Header("Content-Typ"), "");
  EXPECT_EQ(req.headers.Find("Accept"), nullptr);
  EXPECT_EQ(req.headers.Get("Accept", "*/*"), "*/*");
}

TEST(HttpMessageTest, SetReplacesEveryFieldOfTheNameAndAddKeepsCookiesApart) {
  Response res = Response::Json(201, "{}");
  res.headers.Add("Set-Cookie", "a=1");
  res.headers.Add("Set-Cookie", "b=2");
  res.headers.Add("Cache-Control", "no-store");
  // Written in another case on purpose: the field added as "Cache-Control" has to be replaced, not
  // joined by a second one.
  res.headers.Set("cache-control", "no-cache");
  EXPECT_EQ(res.status, 201);
  EXPECT_EQ(res.contentType, "application/json");
  EXPECT_EQ(res.headers.All("set-cookie"), (std::vector<std::string>{"a=1", "b=2"}));
  EXPECT_EQ(res.headers.All("Cache-Control"), (std::vector<std::string>{"no-cache"}));
  res.headers.Remove("SET-COOKIE");
  EXPECT_FALSE(res.headers.Has("Set-Cookie"));
  // Both cookies went with one Remove, leaving the single Cache-Control. The content type is a
  // member of its own and is not counted.
  EXPECT_EQ(res.headers.size(), 1u);
}

TEST(HttpMessageTest, HandlerIsCalledDirectly) {
  Handler handler = [](const Request& req) {
    if (req.method != "GET" || req.path != "/hello") return Response::Text(404, "not found\n");
    return Response::Text(200, "hello " + req.peer + (req.tls ? " over tls" : "") + "\n");
  };
  Request req;
  req.method = "GET";
  req.target = "/hello?x=1";
  // No server splits the target here, so path and query are filled in by hand.
  req.path = "/hello";
  req.query = "x=1";
  req.peer = "127.0.0.1";
  EXPECT_EQ(handler(req).body, "hello 127.0.0.1\n");
  req.tls = true;
  EXPECT_EQ(handler(req).body, "hello 127.0.0.1 over tls\n");
  req.path = "/other";
  EXPECT_EQ(handler(req).status, 404);
}

}  // namespace
}  // namespace server::http
