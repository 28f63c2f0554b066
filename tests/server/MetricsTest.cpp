// The metrics exposition: what is counted shows up in the Prometheus text format, the
// handler answers only GET /metrics, and the request log counts and writes each request.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/metrics/Metrics.h"
#include "server/metrics/MetricsHandler.h"
#include "server/metrics/RequestFormat.h"

namespace server {
namespace {

// Splits on newlines, dropping them. A final newline adds no empty entry, so "a\nb\n" gives two
// lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Compares whole lines rather than searching for a substring, so an expected sample ending in " 1"
// is not satisfied by one ending in " 10".
bool Has(const std::string& text, const std::string& line) {
  for (const auto& l : Lines(text))
    if (l == line) return true;
  return false;
}

TEST(MetricsTest, CountsShowUpAsCountersAndACumulativeHistogram) {
  Metrics m;
  // The durations are picked to fall between bucket bounds. 0.003 is above 0.001 but under 0.005,
  // 0.2 is first counted under 0.25, and 20 is past the 10 bound, so it shows up in +Inf alone.
  // That gives the 0, 1, 2, 2, 3 checked below.
  m.CountRequest("ad/startVideo", 200, "0", 0.003);
  m.CountRequest("ad/startVideo", 200, "0", 0.2);
  m.CountRequest("ad/startVideo", 200, "5000", 20);
  m.CountRequest("other", 404, "", 0.0001);
  m.CountCoins("video", 100);
  m.CountCoins("video", 150);
  m.CountCoins("wheel", 0);  // nothing issued, nothing counted
  m.CountWithdrawal("review");
  m.CountStoreError();
  m.CountReload(false);
  const std::string text = m.Render();

  EXPECT_TRUE(Has(text, "# TYPE tesmaru_http_requests_total counter")) << text;
  // Endpoint, status and code together pick the series: the two calls with code "0" add up to 2,
  // while the one with "5000" gets a line of its own.
  EXPECT_TRUE(Has(text, R"(tesmaru_http_requests_total{endpoint="ad/startVideo",status="200",code="0"} 2)")) << text;
  EXPECT_TRUE(Has(text, R"(tesmaru_http_requests_total{endpoint="ad/startVideo",status="200",code="5000"} 1)"));
  // An empty code keeps its label with an empty value, so the label set is the same on both kinds
  // of request.
  EXPECT_TRUE(Has(text, R"(tesmaru_http_requests_total{endpoint="other",status="404",code=""} 1)"));
  // Buckets count every observation at or under their bound; +Inf and _count all of them.
  EXPECT_TRUE(Has(text, "# TYPE tesmaru_http_request_duration_seconds histogram"));
  EXPECT_TRUE(Has(text, R"(tesmaru_http_request_duration_seconds_bucket{endpoint="ad/startVideo",le="0.001"} 0)"));
  EXPECT_TRUE(Has(text, R"(tesmaru_http_request_duration_seconds_bucket{endpoint="ad/startVideo",le="0.005"} 1)"));
  EXPECT_TRUE(Has(text, R"(tesmaru_http_request_duration_seconds_bucket{endpoint="ad/startVideo",le="0.25"} 2)"));
  EXPECT_TRUE(Has(text, R"(tesmaru_http_request_duration_seconds_bucket{endpoint="ad/startVideo",le="10"} 2)"));
  EXPECT_TRUE(Has(text, R"(tesmaru_http_request_duration_seconds_bucket{endpoint="ad/startVideo",le="+Inf"} 3)"));
  EXPECT_TRUE(Has(text, R"(tesmaru_http_request_duration_seconds_count{endpoint="ad/startVideo"} 3)"));
  // Coins are summed by amount, not by number of calls: 100 + 150 = 250.
  EXPECT_TRUE(Has(text, R"(tesmaru_coins_issued_total{source="video"} 250)")) << text;
  // Looks for the label anywhere in the text, because a zero amount must leave no series at all,
  // not one with the value 0.
  EXPECT_EQ(text.find(R"(source="wheel")"), std::string::npos) << text;
  EXPECT_TRUE(Has(text, R"(tesmaru_withdrawals_total{status="review"} 1)"));
  EXPECT_TRUE(Has(text, "tesmaru_store_errors_total 1"));
  EXPECT_TRUE(Has(text, R"(tesmaru_config_reloads_total{result="refused"} 1)"));
  // The process's own figures, under the names every Prometheus client uses.
  for (const char* name : {"process_cpu_seconds_total ", "process_resident_memory_bytes ", "process_open_fds ",
                           "process_max_fds ", "process_start_time_seconds ", "process_virtual_memory_bytes "}) {
    // The newline in front ties the name to the start of a line, so the "# TYPE" comment for the
    // same name does not count as a match. The space at the end of each name asks for a sample
    // without labels.
    EXPECT_NE(text.find(std::string("\n") + name), std::string::npos) << name << "\n" << text;
  }
  // Every line is a comment or "name{labels} value", and ends the text with a newline.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  for (const auto& line : Lines(text)) {
    // rfind with position 0 is a prefix test: it can match at the start of the line and nowhere
    // else.
    if (line.rfind("# ", 0) == 0) continue;
    EXPECT_NE(line.find(' '), std::string::npos) << line;
  }
}

TEST(MetricsTest, LabelValuesAreEscapedSoThatNoneCanBreakTheFormat) {
  Metrics m;
  // This literal holds a real quote, a real backslash and a real newline, the three characters the
  // text format wants escaped in label values.
  m.CountRequest("a\"b\\c\nd", 200, "0", 0.01);
  const std::string text = m.Render();
  // In the raw string the escapes are two characters each, a backslash and then a quote, backslash
  // or n. An unescaped newline would split the sample over two lines, and the whole-line
  // comparison would find neither half.
  EXPECT_TRUE(Has(text, R"(tesmaru_http_requests_total{endpoint="a\"b\\c\nd",status="200",code="0"} 1)")) << text;
}

TEST(MetricsTest, TheHandlerAnswersGetMetricsOnly) {
  Metrics m;
  m.CountStoreError();
  const http::Handler handler = MakeMetricsHandler(m);
  struct Case {
    const char* method;
    const char* path;
    int status;
  };
  // The path decides between 200 and 404, and a wrong method on the right path gives 405. HEAD is
  // answered like GET, body included, at this level.
  for (const Case& c : {Case{"GET", "/metrics", 200}, Case{"HEAD", "/metrics", 200}, Case{"POST", "/metrics", 405},
                        Case{"GET", "/", 404}, Case{"GET", "/metrics/x", 404}}) {
    http::Request request;
    request.method = c.method;
    request.path = c.path;
    request.target = c.path;
    const http::Response response = handler(request);
    EXPECT_EQ(response.status, c.status) << c.method << " " << c.path;
    if (c.status == 200) {
      EXPECT_EQ(response.contentType, "text/plain; version=0.0.4; charset=utf-8");
      EXPECT_TRUE(Has(response.body, "tesmaru_store_errors_total 1")) << response.body;
    }
    if (c.status == 405) {
      // HTTP requires a 405 answer to list the allowed methods in Allow.
      EXPECT_EQ(response.headers.Get("Allow"), "GET, HEAD");
    }
  }
}

}  // namespace
}  // namespace server

namespace server {
namespace {

// Fills a record with a fixed method, peer and duration, so that a test names just the fields it
// varies. The 1.234 ms has a third decimal on purpose, as the JSON test checks the rounding.
http::RequestRecord Record(std::string_view listener, std::string_view path, int status, std::string_view code) {
  http::RequestRecord r;
  r.listener = listener;
  r.method = "POST";
  r.path = path;
  r.peer = "127.0.0.1";
  r.status = status;
  r.code = code;
  r.ms = 1.234;
  return r;
}

TEST(RequestFormatTest, OnlyAnsweredEndpointsNameALabelSoCallersCannotMakeUpNewOnes) {
  struct Case {
    const char* listener;
    const char* path;
    int status;
    const char* code;
    const char* label;
  };
  // The same prefix yields a label or "other" depending on the status. A nonzero game code such as
  // 1005 still comes with status 200 and keeps the endpoint's name, while 404 and 405 fall into
  // "other". Without that, each made-up path would add a new time series.
  for (const Case& c : {Case{"api", "/qelvorn_2/ad/startVideo", 200, "0", "ad/startVideo"},
                        Case{"api", "/qelvorn_2/ad/startVideo", 200, "1005", "ad/startVideo"},
                        Case{"api", "/qelvorn_2/made/up", 404, "", "other"},
                        Case{"api", "/qelvorn_2/made/up", 405, "", "other"},
                        Case{"api", "/anything", 404, "", "other"},
                        Case{"api", "/healthz", 200, "", "healthz"},
                        Case{"api", "/pages/privacy.html", 200, "", "pages"},
                        Case{"metrics", "/metrics", 200, "", "metrics"}}) {
    EXPECT_EQ(EndpointLabel(Record(c.listener, c.path, c.status, c.code)), c.label) << c.path << " " << c.status;
  }
}

TEST(RequestFormatTest, JsonLinesAreOneValidObjectEvenForHostileText) {
  // The path carries a raw newline and a quote, which would break the one-line format or end the
  // JSON string early if written unescaped.
  http::RequestRecord r = Record("api", "/qelvorn_2/ad/startVideo\n\"x", 200, "0");
  // The bytes 0xff and 0xfe cannot occur in valid UTF-8, so the note has to be repaired before it
  // can go into a JSON string.
  r.note = "bad \xff\xfe bytes \"quoted\"\n{";
  const std::string line = JsonLogLine(r);
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  // With false as the last argument a parse error gives a discarded value instead of an exception,
  // so the assertion below can print the offending line.
  const auto doc = nlohmann::json::parse(line, nullptr, false);
  ASSERT_TRUE(doc.is_object()) << line;
  EXPECT_EQ(doc["path"], "/qelvorn_2/ad/startVideo\n\"x");
  EXPECT_EQ(doc["status"], 200);
  EXPECT_EQ(doc["code"], "0");
  // 1.234 is written with two decimals, as 1.23.
  EXPECT_DOUBLE_EQ(doc["ms"].get<double>(), 1.23);
  EXPECT_EQ(doc["level"], "info");
  EXPECT_EQ(doc["time"].get<std::string>().back(), 'Z');
  // Checks the readable part of the note and leaves open what stands in for the invalid bytes.
  EXPECT_NE(doc["note"].get<std::string>().find("\"quoted\""), std::string::npos);

  http::RequestRecord refused = Record("api", "/x", 400, "");
  // A negative duration means there is none to report. It becomes null, as the empty code does,
  // while an empty note is left out altogether.
  refused.ms = -1;
  const auto plain = nlohmann::json::parse(JsonLogLine(refused));
  EXPECT_TRUE(plain["code"].is_null());
  EXPECT_TRUE(plain["ms"].is_null());
  EXPECT_FALSE(plain.contains("note"));
}

TEST(RequestFormatTest, TheFormatterCountsEveryRequestAndWritesTheChosenFormat) {
  Metrics m;
  // Both formatters are given the same Metrics, so their counts add up in one place.
  const auto text = MakeRequestFormatter(LogFormat::kText, m);
  const auto json = MakeRequestFormatter(LogFormat::kJson, m);
  const http::RequestRecord r = Record("api", "/qelvorn_2/login/tapLogin", 200, "0");
  EXPECT_EQ(text(r), http::RequestLog::TextLine(r));
  EXPECT_EQ(json(r).front(), '{');
  // One call to each formatter makes 2: counting happens while a line is formatted, whichever
  // format is chosen.
  EXPECT_EQ(m.Requests("login/tapLogin", 200, "0"), 2u);
}

}  // namespace
}  // namespace server
