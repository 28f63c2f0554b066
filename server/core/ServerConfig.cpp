/*
 * Turns a JSON document into a checked ServerConfig and back into the JSON that nodes compare.
 * Loading starts from the built-in defaults and overwrites them member by member through Section
 * readers, one per JSON object. All the readers share one error string: once it is set, later
 * reads do nothing and FromJson returns no config. Each reader must ask for its members before
 * Finish, which refuses whatever was not asked for. SharedJson writes the members under the same
 * names, and FirstDifference walks two such documents to name the first mismatch.
 */
#include "server/core/ServerConfig.h"

#include <climits>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/json/BoundedJson.h"

namespace server {
namespace {

using nlohmann::json;

// Reads the members of one config object, remembering which were seen so that a
// misspelt member is reported instead of silently ignored. Keeps the first error only.
class Section {
 public:
  // The object and the error string are kept by pointer and reference, so both must outlive the
  // section. Passing the same string to nested sections is what makes a failure in one stop its
  // parent too.
  Section(const json* obj, std::string path, std::string& error)
      : m_obj(obj), m_path(std::move(path)), m_error(error) {}

  // Speaks for the whole load, not just this section, because the error string is shared.
  bool Ok() const { return m_error.empty(); }

  // An absent member leaves `out` at its default, and a refused one leaves it unchanged. Both
  // bounds are inclusive.
  void Int(const char* key, int& out, long long lo, long long hi) {
    const json* v = Take(key);
    if (!v) return;
    if (!v->is_number_integer()) return Fail(key, "must be an integer");
    long long n = v->get<long long>();
    if (n < lo || n > hi)
      return Fail(key, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    // The range was checked in long long first, and callers pass bounds that fit an int, so the
    // cast loses nothing.
    out = static_cast<int>(n);
  }
  // Goes through an int, so the default and both bounds must fit one. When the member is absent or
  // refused, the old value is written back.
  void Size(const char* key, std::size_t& out, long long lo, long long hi) {
    int n = static_cast<int>(out);
    Int(key, n, lo, hi);
    out = static_cast<std::size_t>(n);
  }
  void Number(const char* key, double& out, double lo, double hi) {
    const json* v = Take(key);
    if (!v) return;
    if (!v->is_number()) return Fail(key, "must be a number");
    double d = v->get<double>();
    // Phrased as a negation so that a NaN, which fails both comparisons, is refused as well.
    if (!(d >= lo && d <= hi))
      return Fail(key, "must be between " + Trim(lo) + " and " + Trim(hi));
    out = d;
  }
  void Bool(const char* key, bool& out) {
    const json* v = Take(key);
    if (!v) return;
    if (!v->is_boolean()) return Fail(key, "must be true or false");
    out = v->get<bool>();
  }
  void String(const char* key, std::string& out, bool allowEmpty) {
    const json* v = Take(key);
    if (!v) return;
    if (!v->is_string()) return Fail(key, "must be a string");
    if (!allowEmpty && v->get_ref<const std::string&>().empty())
      return Fail(key, "must not be empty");
    out = v->get<std::string>();
  }
  // The member `key` if present; an error unless it has the wanted JSON type.
  const json* Child(const char* key, json::value_t type) {
    // Null means absent, of the wrong type, or skipped because of an earlier error. Callers need
    // only test the pointer, and the default stays in place.
    const json* v = Take(key);
    if (v && v->type() != type) {
      Fail(key, type == json::value_t::object ? "must be an object" : "must be an array");
      return nullptr;
    }
    return v;
  }
  // Builds the dotted name used in messages: "coinsMin" inside "video" becomes "video.coinsMin",
  // while a root member stays bare.
  std::string PathOf(const std::string& key) const {
    return m_path.empty() ? key : m_path + "." + key;
  }
  void Fail(const std::string& key, const std::string& what) {
    if (m_error.empty()) m_error = "config member \"" + PathOf(key) + "\" " + what;
  }
  // Reports the first member that no reader asked for.
  void Finish() {
    if (!m_obj) return;
    // After an earlier error Take stops recording names, so known members can look unknown here.
    // That does no harm, because Fail keeps the first message.
    for (auto it = m_obj->begin(); it != m_obj->end(); ++it) {
      if (!m_seen.count(it.key())) return Fail(it.key(), "is not a known setting");
    }
  }

 private:
  // The one way readers reach a member. The name is recorded even if the object lacks it, since
  // Finish checks only names that are present.
  const json* Take(const char* key) {
    if (!m_obj || !Ok()) return nullptr;
    m_seen.insert(key);
    auto it = m_obj->find(key);
    return it == m_obj->end() ? nullptr : &*it;
  }
  // Stream formatting drops trailing zeros, so a bound of 0.1 prints as "0.1" where std::to_string
  // would give "0.100000".
  static std::string Trim(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
  }

  const json* m_obj;
  std::string m_path;
  std::string& m_error;
  std::set<std::string> m_seen;
};

// Overrides one prize band in place. `lo` and `hi` fence in both ends of the band, so a prize
// cannot leave the range that belongs to it.
void ReadTier(Section& parent, const char* key, PrizeTier& tier, int lo, int hi,
              std::string& error) {
  const json* obj = parent.Child(key, json::value_t::object);
  if (!obj) return;
  Section s(obj, parent.PathOf(key), error);
  s.Int("min", tier.minCoins, lo, hi);
  s.Int("max", tier.maxCoins, lo, hi);
  s.Int("weight", tier.weight, 0, 1000000);
  s.Finish();
  // Compared after both reads because either end may still be a default: a small band given only
  // "max": 50 keeps its default minimum of 100 and is refused.
  if (s.Ok() && tier.minCoins > tier.maxCoins) s.Fail("min", "must not exceed max");
}

// Builds a fresh list that replaces the default options as a whole; entries are not merged with
// defaults by id. `out` is touched only when every entry passed.
void ReadCashOptions(const json& list, const std::string& path, std::vector<CashOption>& out,
                     std::string& error) {
  std::vector<CashOption> options;
  std::set<int> ids;
  for (std::size_t i = 0; i < list.size() && error.empty(); ++i) {
    std::string itemPath = path + "[" + std::to_string(i) + "]";
    if (!list[i].is_object()) {
      error = "config member \"" + itemPath + "\" must be an object";
      break;
    }
    CashOption o;
    // Marks the id as not given. The reader accepts 1 and up, so a negative value afterwards means
    // the member was absent.
    o.id = -1;
    Section s(&list[i], itemPath, error);
    s.Int("id", o.id, 1, INT_MAX);
    s.String("cashName", o.cashName, false);
    s.String("amount", o.amount, false);
    s.Int("needMoney", o.needMoney, 1, INT_MAX);
    s.Int("dailyCount", o.dailyCount, 0, 1000000);
    s.Int("allCount", o.allCount, 0, 1000000);
    s.Bool("isCheck", o.isCheck);
    s.Finish();
    if (!s.Ok()) break;
    // Catches required members that are missing; the readers above only judge the ones that are
    // present.
    if (o.id < 0 || o.cashName.empty() || o.needMoney <= 0) {
      s.Fail("id", "needs \"id\", \"cashName\" and \"needMoney\"");
      break;
    }
    // Ids must be unique because FindCashOption returns the first match and withdrawals are
    // counted by option id.
    if (!ids.insert(o.id).second) {
      s.Fail("id", "repeats an earlier option's id");
      break;
    }
    // "amount" is optional and falls back to the label.
    if (o.amount.empty()) o.amount = o.cashName;
    options.push_back(std::move(o));
  }
  if (error.empty()) out = std::move(options);
}

// Lays the given members over the default parameters. Names are not checked against a list, so an
// operator may add new ones, but each value except clientVersion must be a string.
void ReadClientParam(const json& given, json& param, std::string& error) {
  for (auto it = given.begin(); it != given.end(); ++it) param[it.key()] = it.value();
  // Always present, since the defaults supply it; a given null or string replaces that default and
  // is refused below.
  const json& v = param["clientVersion"];
  if (!v.is_number_integer() || (v.get<long long>() != 0 && v.get<long long>() != 1)) {
    error = "config member \"clientParam.clientVersion\" must be 0 or 1";
    return;
  }
  for (auto it = param.begin(); it != param.end(); ++it) {
    if (it.key() != "clientVersion" && !it.value().is_string()) {
      error = "config member \"clientParam." + it.key() + "\" must be a string";
      return;
    }
  }
}

}  // namespace

ServerConfig ServerConfig::Defaults() {
  ServerConfig c;
  // Values follow CashOption's field order: option 2 costs 10000 coins, may be taken once a day
  // and five times in all, and is paid after review.
  c.cashOptions = {
      {1, "0.3元", "0.3元", 3000, 1, 1, true},
      {2, "1元", "1元", 10000, 1, 5, true},
      {3, "5元", "5元", 50000, 1, 10, true},
      {4, "20元", "20元", 200000, 1, 50, true},
  };
  c.clientParam = json{
      {"clientVersion", 1},
      {"private_url", "{server}/pages/privacy.html"},
      {"user_service_url", "{server}/pages/agreement.html"},
      {"m_banner_ad", "banner_tesmaru_01"},
      {"m_kaiping_ad", "splash_tesmaru_01"},
      {"m_xinxiliu_ad", "native_tesmaru_01"},
      {"autoFullVideoTime", "300,120,300,180"},
      {"m_fullVideoId", "full_tesmaru_01"},
      {"FullVideoType", "2,4"},
      {"m_appId", "5000001"},
      {"weixinId", "wx00000000tesmaru"},
  };
  return c;
}

// Reads section by section into a copy of the defaults, so a failure midway never hands out a
// half-filled config.
std::optional<ServerConfig> ServerConfig::FromJson(const json& doc, std::string& error) {
  // Needed before any Section is made, because text left from an earlier call would count as a
  // failure and stop every read.
  error.clear();
  ServerConfig c = Defaults();
  if (!doc.is_object()) {
    error = "the config must be a JSON object";
    return std::nullopt;
  }
  Section root(&doc, "", error);
  root.String("gameKey", c.gameKey, false);
  root.Int("utcOffsetMinutes", c.utcOffsetMinutes, -14 * 60, 14 * 60);
  root.Number("tokenLifetimeSeconds", c.tokenLifetimeSeconds, 0.001, 366.0 * 24 * 3600);
  root.String("publicUrl", c.publicUrl, true);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. An empty address is allowed.
  if (root.Ok() && !c.publicUrl.empty() && c.publicUrl.rfind("https://", 0) != 0 && c.publicUrl.rfind("http://", 0) != 0)
    root.Fail("publicUrl", "must start with http:// or https://");

  if (const json* o = root.Child("server", json::value_t::object)) {
    Section s(o, "server", error);
    s.Int("threads", c.threads, 1, 1024);
    s.Int("ioThreads", c.ioThreads, 0, 256);
    s.Int("keepAliveSeconds", c.keepAliveSeconds, 0, 3600);
    s.Number("requestSeconds", c.requestSeconds, 0.1, 3600);
    s.Size("maxHeaderBytes", c.maxHeaderBytes, 1024, 1024 * 1024);
    s.Int("maxHeaderCount", c.maxHeaderCount, 8, 10000);
    s.Size("maxBodyBytes", c.maxBodyBytes, 256, 1024 * 1024);
    s.Int("maxConnections", c.maxConnections, 1, 1000000);
    s.Int("maxConnectionsPerAddress", c.maxConnectionsPerAddress, 0, 1000000);
    s.Int("listenBacklog", c.listenBacklog, 0, 1000000);
    s.Number("stopSeconds", c.stopSeconds, 0, 3600);
    s.Bool("durableCommits", c.durableCommits);
    s.Int("storeConnections", c.storeConnections, 1, 1000);
    s.Finish();
  }
  if (const json* o = root.Child("account", json::value_t::object)) {
    Section s(o, "account", error);
    s.Int("firstCoins", c.firstCoins, 0, 1000000000);
    s.String("shareUrl", c.shareUrl, true);
    s.Finish();
  }
  if (const json* o = root.Child("video", json::value_t::object)) {
    Section s(o, "video", error);
    s.Int("coinsMin", c.videoCoinsMin, 0, 1000000);
    s.Int("coinsMax", c.videoCoinsMax, 0, 1000000);
    s.Int("perDay", c.videosPerDay, 0, 1000000);
    s.Number("minWatchSeconds", c.minWatchSeconds, 0, 3600);
    s.Number("keyLifetimeSeconds", c.videoKeyLifetimeSeconds, 0.001, 7.0 * 24 * 3600);
    s.Int("maxOpenKeys", c.videoMaxOpenKeys, 1, 1000);
    if (const json* units = s.Child("adUnits", json::value_t::array)) {
      std::vector<std::string> list;
      for (const auto& u : *units) {
        if (!u.is_string() || u.get_ref<const std::string&>().empty()) {
          s.Fail("adUnits", "must hold non-empty strings");
          break;
        }
        list.push_back(u.get<std::string>());
      }
      // Issuing a ticket picks one unit at random, so the list may not be empty. If a bad first
      // entry ended the loop, its own message stands.
      if (list.empty()) s.Fail("adUnits", "must name at least one ad unit");
      if (s.Ok()) c.rewardedAdUnits = std::move(list);
    }
    s.Finish();
    // Checked once both ends are read, so a given value is also held against a default:
    // "coinsMin": 150 alone fails against the default maximum of 100.
    if (s.Ok() && c.videoCoinsMin > c.videoCoinsMax) s.Fail("coinsMin", "must not exceed coinsMax");
  }
  if (const json* o = root.Child("savingPot", json::value_t::object)) {
    Section s(o, "savingPot", error);
    s.Int("sharePercent", c.potSharePercent, 0, 100);
    s.Int("dailyCap", c.potDailyCap, 0, 1000000000);
    s.Bool("maturesNextDay", c.potMaturesNextDay);
    s.Int("minTake", c.potMinTake, 1, 1000000000);
    s.Finish();
  }
  if (const json* o = root.Child("wheel", json::value_t::object)) {
    Section s(o, "wheel", error);
    s.Int("drawsPerDay", c.drawsPerDay, 0, 1000);
    if (const json* prizes = s.Child("prizes", json::value_t::object)) {
      Section p(prizes, "wheel.prizes", error);
      // The bands do not overlap: small covers 0 to 500, middle 501 to 1999, and large starts at
      // 2000.
      ReadTier(p, "small", c.smallPrize, 0, kSmallPrizeMax, error);
      ReadTier(p, "middle", c.middlePrize, kSmallPrizeMax + 1, kLargePrizeMin - 1, error);
      ReadTier(p, "large", c.largePrize, kLargePrizeMin, 1000000000, error);
      p.Finish();
      // One band may have weight 0, but a total of 0 would leave the draw nothing to choose from.
      // Each weight is at most 1000000, so the sum fits an int.
      if (p.Ok() && c.smallPrize.weight + c.middlePrize.weight + c.largePrize.weight <= 0)
        p.Fail("small", "and the other bands need a positive total weight");
    }
    s.Finish();
  }
  if (const json* o = root.Child("cash", json::value_t::object)) {
    Section s(o, "cash", error);
    s.Number("reviewSeconds", c.reviewSeconds, 0, 365.0 * 24 * 3600);
    if (const json* options = s.Child("options", json::value_t::array))
      ReadCashOptions(*options, "cash.options", c.cashOptions, error);
    s.Finish();
  }
  if (const json* o = root.Child("console", json::value_t::object)) {
    Section s(o, "console", error);
    s.Number("sessionSeconds", c.consoleSessionSeconds, 1, 30.0 * 24 * 3600);
    s.Finish();
  }
  if (const json* o = root.Child("clientParam", json::value_t::object)) {
    if (error.empty()) ReadClientParam(*o, c.clientParam, error);
  }
  // Must come after the last root read, or members not yet asked for would be refused as unknown.
  root.Finish();
  if (!error.empty()) return std::nullopt;
  return c;
}

// Unreadable files and malformed JSON get messages naming the file; errors past that point name
// the config member instead.
std::optional<ServerConfig> ServerConfig::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the config file " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  json doc = engine::ParseBoundedJson(text.str());
  // The parser reports bad input by a discarded value, which has to be caught before FromJson
  // looks at it.
  if (doc.is_discarded()) {
    error = "the config file " + path + " is not valid JSON";
    return std::nullopt;
  }
  return FromJson(doc, error);
}

// Leaves out "server", "console" and publicUrl, so nodes may differ in those. A new setting that
// nodes must share has to be added here as well as in FromJson.
json ServerConfig::SharedJson() const {
  auto tier = [](const PrizeTier& t) { return json{{"min", t.minCoins}, {"max", t.maxCoins}, {"weight", t.weight}}; };
  json options = json::array();
  for (const auto& o : cashOptions)
    options.push_back(json{{"id", o.id},
                           {"cashName", o.cashName},
                           {"amount", o.amount},
                           {"needMoney", o.needMoney},
                           {"dailyCount", o.dailyCount},
                           {"allCount", o.allCount},
                           {"isCheck", o.isCheck}});
  return json{{"gameKey", gameKey},
              {"utcOffsetMinutes", utcOffsetMinutes},
              {"tokenLifetimeSeconds", tokenLifetimeSeconds},
              {"account", {{"firstCoins", firstCoins}, {"shareUrl", shareUrl}}},
              {"video",
               {{"coinsMin", videoCoinsMin},
                {"coinsMax", videoCoinsMax},
                {"perDay", videosPerDay},
                {"minWatchSeconds", minWatchSeconds},
                {"keyLifetimeSeconds", videoKeyLifetimeSeconds},
                {"maxOpenKeys", videoMaxOpenKeys},
                {"adUnits", rewardedAdUnits}}},
              {"savingPot",
               {{"sharePercent", potSharePercent},
                {"dailyCap", potDailyCap},
                {"maturesNextDay", potMaturesNextDay},
                {"minTake", potMinTake}}},
              {"wheel",
               {{"drawsPerDay", drawsPerDay},
                {"prizes", {{"small", tier(smallPrize)}, {"middle", tier(middlePrize)}, {"large", tier(largePrize)}}}}},
              {"cash", {{"reviewSeconds", reviewSeconds}, {"options", std::move(options)}}},
              {"clientParam", clientParam}};
}

// Recurses with the path grown by one step per level: differing coinsMax values under "video" come
// back as "video.coinsMax". Keys are visited in sorted order, which makes the first difference the
// same on every run.
std::string ServerConfig::FirstDifference(const json& a, const json& b, const std::string& path) {
  if (a.is_object() && b.is_object()) {
    std::set<std::string> keys;
    for (auto it = a.begin(); it != a.end(); ++it) keys.insert(it.key());
    for (auto it = b.begin(); it != b.end(); ++it) keys.insert(it.key());
    for (const auto& k : keys) {
      const std::string member = path.empty() ? k : path + "." + k;
      // A member on one side only is itself the difference. The test also has to precede the
      // lookups below, since indexing a const object by a missing key is undefined.
      if (!a.contains(k) || !b.contains(k)) return member;
      std::string d = FirstDifference(a[k], b[k], member);
      if (!d.empty()) return d;
    }
    return "";
  }
  // Arrays of unequal length skip this branch and are reported by their own path, not by an
  // element's.
  if (a.is_array() && b.is_array() && a.size() == b.size()) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      std::string d = FirstDifference(a[i], b[i], path + "[" + std::to_string(i) + "]");
      if (!d.empty()) return d;
    }
    return "";
  }
  // An empty result means equality, so a mismatch at the root, where the path is empty, needs a
  // text of its own.
  return a == b ? "" : (path.empty() ? "(the whole configuration)" : path);
}

// Returns a pointer into cashOptions, valid until that list changes, or null for an unknown id.
const CashOption* ServerConfig::FindCashOption(int id) const {
  for (const auto& o : cashOptions)
    if (o.id == id) return &o;
  return nullptr;
}

}  // namespace server
