/*
 * Turns the words after "admin" into one operation on a store and prints the outcome as a table, a
 * sentence or JSON. Run sorts options from command words, checks their number before it opens a
 * PostgreSQL or SQLite store, then dispatches. Player and withdrawal commands pass through Admin,
 * which formats what Operator returns; the "operator" commands go to OperatorAccounts instead.
 * Refusals and store failures travel up as exceptions, and Run turns them into a message on err
 * and exit code 1.
 */
#include "server/admin/AdminCommand.h"

#include <pwd.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <iostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "server/admin/Operator.h"
#include "server/admin/TextTable.h"
#include "server/console/OperatorAccounts.h"
#include "server/store/DataDir.h"
#include "server/store/postgres/PgStore.h"
#include "server/store/sqlite/SqliteStore.h"

namespace server {
namespace {

using nlohmann::json;

// Takes milliseconds since the epoch and drops the fraction: 1500 becomes "1970-01-01T00:00:01Z".
// The trailing Z is true because gmtime_r breaks the time down in UTC, whatever the machine's time
// zone.
std::string IsoTime(std::int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// These words appear in the tables and in the JSON alike, so renaming one changes what scripts
// using --json read.
const char* StatusName(WithdrawalStatus s) {
  switch (s) {
    case WithdrawalStatus::kUnderReview: return "review";
    case WithdrawalStatus::kPaid: return "paid";
    case WithdrawalStatus::kRejected: return "rejected";
  }
  return "unknown";
}

// Accepts a text only when the whole of it is a number: for "12x" stoll reads two of three
// characters and the result is false. In that case `out` has already been set to 12, so use it
// only after a true return. A number too large for long long makes stoll throw, which also ends as
// false.
bool ParseInt(const std::string& text, long long& out) {
  if (text.empty()) return false;
  std::size_t used = 0;
  try {
    out = std::stoll(text, &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == text.size();
}

// Formats the operator's operations for the terminal (tables) or for scripts (--json).
// Who acts from the command line, as the audit log names them.
std::string ShellActor() {
  // Uses the effective user, and falls back to the numeric id when the password database has no
  // entry for it, giving "shell:1001" for example. The audit log therefore gets a non-empty actor
  // either way.
  const passwd* pw = ::getpwuid(::geteuid());
  return "shell:" + std::string(pw && pw->pw_name ? pw->pw_name : std::to_string(::geteuid()));
}

// One line from the terminal without echo, or from standard input when it is not one.
bool ReadSecretLine(const char* prompt, std::ostream& err, std::string& line) {
  // Decided once, so that echo is restored in exactly the cases where it was turned off.
  const bool tty = ::isatty(STDIN_FILENO);
  termios saved{};
  if (tty) {
    err << prompt << std::flush;
    ::tcgetattr(STDIN_FILENO, &saved);
    // Only the copy is changed; `saved` must keep the original settings for the restore after the
    // read.
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  // False when the input ends before any character. A last line without a newline still counts as
  // read, so a password piped in without one works.
  const bool ok = static_cast<bool>(std::getline(std::cin, line));
  // Runs whether or not the read succeeded; an early return above it would leave the terminal
  // without echo. The newline is written because the user's own Enter was not shown.
  if (tty) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    err << '\n';
  }
  // Input piped from a file with CRLF line ends would otherwise carry the '\r' into the password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return ok;
}

// operator add NAME | operator list
int OperatorCommand(Store& store, const std::vector<std::string>& words, bool asJson, std::ostream& out,
                    std::ostream& err) {
  // Indexing is in bounds because Run has let through only "operator list" and "operator add
  // NAME".
  if (words[1] == "list") {
    auto list = OperatorAccounts::List(store);
    if (asJson) {
      json all = json::array();
      for (const auto& op : list) all.push_back(json{{"name", op.name}, {"createdAt", IsoTime(op.createdAt)}});
      out << all.dump(2) << '\n';
    } else {
      TextTable t({"NAME", "CREATED"});
      for (const auto& op : list) t.Add({op.name, IsoTime(op.createdAt)});
      t.Print(out);
    }
    return 0;
  }
  const std::string& name = words[2];
  std::string password, again;
  // The prompt goes to err, so that redirected output holds nothing but the command's result.
  if (!ReadSecretLine(("Password for " + name + ": ").c_str(), err, password)) {
    err << "tesmaru-server admin: no password given\n";
    return 1;
  }
  // The second entry guards against a typing mistake that could not be seen without echo. Piped
  // input is read once, so a script supplies a single line.
  if (::isatty(STDIN_FILENO) && (!ReadSecretLine("Again: ", err, again) || again != password)) {
    err << "tesmaru-server admin: the passwords differ\n";
    return 1;
  }
  std::string error;
  if (!OperatorAccounts::Add(store, name, password, Economy::SystemNow(), ShellActor(), error)) {
    err << "tesmaru-server admin: " << error << '\n';
    return 1;
  }
  out << "operator " << name << " added\n";
  return 0;
}

// Binds one Operator to an output form and a stream. Methods let Operator's exceptions pass
// through to Run, so nothing is printed for a change that was refused. The store and the stream
// are held by reference and must outlive this object.
class Admin {
 public:
  Admin(Store& store, bool asJson, std::ostream& out)
      : m_operator(store, &Economy::SystemNow, Operator::kAdminTool, ShellActor()), m_json(asJson), m_out(out) {}

  void Players() {
    std::vector<Account> accounts = m_operator.Players();
    if (m_json) {
      json list = json::array();
      for (const auto& a : accounts)
        list.push_back(json{{"userId", a.id},
                            {"uuid", a.uuid},
                            {"objectId", a.objectId},
                            {"nickname", a.nickname},
                            {"money", a.money},
                            {"savingPotPending", a.potPending},
                            {"savingPotUsable", a.potUsable},
                            {"disabled", a.disabled},
                            {"createdAt", IsoTime(a.createdAt)}});
      // By default dump throws on text that is not valid UTF-8. The replace handler puts U+FFFD in
      // its place, so one player's broken nickname cannot stop the whole list.
      m_out << list.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
      return;
    }
    TextTable t({"USER", "UUID", "NICKNAME", "COINS", "POT", "STATE", "CREATED"});
    // The POT column joins two figures, usable first and then pending: "30+12" means 30 usable and
    // 12 pending. The JSON form keeps them as separate fields.
    for (const auto& a : accounts)
      t.Add({std::to_string(a.id), a.uuid, a.nickname, std::to_string(a.money),
             std::to_string(a.potUsable) + "+" + std::to_string(a.potPending),
             a.disabled ? "disabled" : "active", IsoTime(a.createdAt)});
    t.Print(m_out);
  }

  void Withdrawals() {
    std::vector<Operator::WithdrawalRow> list = m_operator.Withdrawals();
    if (m_json) {
      json out = json::array();
      // The binding splits a WithdrawalRow by position, so the order of that struct's members
      // matters here.
      for (const auto& [w, uuid] : list)
        out.push_back(json{{"id", w.id},
                           {"userId", w.accountId},
                           {"uuid", uuid},
                           {"optionId", w.optionId},
                           {"amount", w.amount},
                           {"coins", w.coins},
                           {"status", StatusName(w.status)},
                           {"createdAt", IsoTime(w.createdAt)},
                           {"dueAt", IsoTime(w.dueAt)}});
      m_out << out.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
      return;
    }
    TextTable t({"ID", "USER", "UUID", "OPTION", "AMOUNT", "COINS", "STATUS", "CREATED", "DUE"});
    for (const auto& [w, uuid] : list)
      t.Add({std::to_string(w.id), std::to_string(w.accountId), uuid, std::to_string(w.optionId),
             w.amount, std::to_string(w.coins), StatusName(w.status), IsoTime(w.createdAt),
             IsoTime(w.dueAt)});
    t.Print(m_out);
  }

  void Decide(std::int64_t id, bool approve) {
    // The status printed below comes from the returned withdrawal, not from `approve`, so it shows
    // what was recorded.
    Withdrawal result = m_operator.Decide(id, approve);
    if (m_json)
      m_out << json{{"id", result.id}, {"status", StatusName(result.status)}}.dump() << '\n';
    else
      m_out << "withdrawal " << result.id << " " << StatusName(result.status)
            << (approve ? "" : " (coins refunded)") << '\n';
  }

  void Grant(const std::string& uuid, long long coins) {
    Account result = m_operator.Grant(uuid, coins);
    if (m_json)
      m_out << json{{"uuid", result.uuid}, {"money", result.money}}.dump() << '\n';
    else
      m_out << "player " << result.uuid << " now has " << result.money << " coins\n";
  }

  void SetDisabled(const std::string& uuid, bool disabled) {
    m_operator.SetDisabled(uuid, disabled);
    if (m_json)
      m_out << json{{"uuid", uuid}, {"disabled", disabled}}.dump() << '\n';
    else
      m_out << "player " << uuid << (disabled ? " disabled" : " enabled") << '\n';
  }

  // Exits 1 when any balance disagrees with the ledger or a video key was paid twice.
  int Audit() {
    // Both output forms derive the exit code from the same r.ok(), so a script gets the same
    // verdict with or without --json. The difference is balance minus ledger: a balance of 500
    // against a ledger sum of 450 gives 50, and a negative figure means the player holds less than
    // the ledger accounts for.
    Operator::AuditReport r = m_operator.Audit();
    if (m_json) {
      json accounts = json::array();
      for (const auto& m : r.mismatches)
        accounts.push_back(json{{"userId", m.accountId}, {"uuid", m.uuid}, {"money", m.money},
                                {"ledger", m.ledgerSum}, {"difference", m.money - m.ledgerSum}});
      m_out << json{{"ok", r.ok()},
                    {"accounts", r.accounts},
                    {"ledgerRows", r.ledgerRows},
                    {"disagreeing", std::move(accounts)},
                    {"keysPaidTwice", r.keysPaidTwice}}
                   .dump(2, ' ', false, json::error_handler_t::replace)
            << '\n';
      return r.ok() ? 0 : 1;
    }
    if (!r.mismatches.empty()) {
      TextTable t({"USER", "UUID", "COINS", "LEDGER", "DIFFERENCE"});
      for (const auto& m : r.mismatches)
        t.Add({std::to_string(m.accountId), m.uuid, std::to_string(m.money), std::to_string(m.ledgerSum),
               std::to_string(m.money - m.ledgerSum)});
      t.Print(m_out);
    }
    // These lines stand apart from the table because a key paid twice can occur while every
    // balance still matches its ledger.
    for (const auto& key : r.keysPaidTwice) m_out << "video key " << key << " was paid more than once\n";
    m_out << "audit: " << r.accounts << " accounts, " << r.ledgerRows << " ledger rows; "
          << (r.ok() ? "every balance matches the ledger"
                     : std::to_string(r.mismatches.size()) + " accounts disagree, " +
                           std::to_string(r.keysPaidTwice.size()) + " keys paid twice")
          << '\n';
    return r.ok() ? 0 : 1;
  }

 private:
  Operator m_operator;
  bool m_json;
  std::ostream& m_out;
};

}  // namespace

// Options may stand before, between or after the command words, and a repeated option takes its
// last value. An option that lacks its value is kept as a plain word and then fails the checks
// below. "-50" also stays a word, which lets "grant UUID -50" remove coins.
int AdminCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string dataDir, storeUrl;
  bool asJson = false;
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data" && i + 1 < args.size()) dataDir = args[++i];
    else if (args[i] == "--store" && i + 1 < args.size()) storeUrl = args[++i];
    else if (args[i] == "--json") asJson = true;
    else words.push_back(args[i]);
  }
  auto usage = [&](const std::string& problem) {
    err << "tesmaru-server admin: " << problem << '\n'
        << "usage: tesmaru-server admin (--data DIR | --store postgresql://...) [--json] players |"
           " withdrawals | approve ID |"
           " reject ID | grant UUID COINS | disable UUID | enable UUID | audit |"
           " operator add NAME | operator list\n";
    return 2;
  };
  // The two tests are equal when both options are missing and also when both are given, so one
  // comparison refuses either case.
  if (dataDir.empty() == storeUrl.empty()) return usage("one of --data DIR and --store URL is required");
  if (!storeUrl.empty() && !PgStore::IsUrl(storeUrl)) return usage("--store needs a postgresql:// address");
  if (words.empty()) return usage("which command?");
  const std::string& command = words[0];
  const bool operatorList = command == "operator" && words.size() == 2 && words[1] == "list";
  if (command == "operator" && !operatorList && (words.size() != 3 || words[1] != "add"))
    return usage("operator takes add NAME or list");
  // Counts the command word itself, and 0 marks an unknown command. "grant" wants 3 words, so the
  // message below subtracts one and says it takes 2 arguments. The "operator" forms were checked
  // above and simply match their own count. A new command must be added here as well as to the
  // dispatch, whose last branch takes whatever is left.
  const std::size_t wanted = command == "operator"                                                 ? words.size()
                             : command == "players" || command == "withdrawals" || command == "audit" ? 1
                             : command == "grant"                            ? 3
                             : command == "approve" || command == "reject" || command == "disable" ||
                                     command == "enable"
                                 ? 2
                                 : 0;
  if (wanted == 0) return usage("unknown command " + command);
  if (words.size() != wanted) return usage(command + " takes " + std::to_string(wanted - 1) + " argument(s)");

  std::string error;
  std::unique_ptr<Store> store;
  if (!storeUrl.empty()) {
    store = PgStore::Open(storeUrl, 1, error);
  } else {
    // The folder must hold a server's data already: a mistyped path creates nothing, and
    // the folder's mode is the server's business.
    auto dir = DataDir::Existing(dataDir, error);
    if (dir) store = SqliteStore::Open(dir->DatabasePath(), true, error);
  }
  // Covers both kinds of store, and also a data folder that was not accepted, since `store` is
  // then still null.
  if (!store) {
    err << "tesmaru-server admin: " << error << '\n';
    return 1;
  }
  Admin admin(*store, asJson, out);
  try {
    if (command == "operator") return OperatorCommand(*store, words, asJson, out, err);
    long long n = 0;
    if (command == "players") admin.Players();
    else if (command == "withdrawals") admin.Withdrawals();
    else if (command == "audit") return admin.Audit();
    else if (command == "approve" || command == "reject") {
      // The number is checked only now, after the store is open, but a bad one still returns the
      // usage code 2 before any operation has begun.
      if (!ParseInt(words[1], n) || n <= 0) return usage("ID must be a withdrawal id");
      admin.Decide(n, command == "approve");
    } else if (command == "grant") {
      // Bounding the amount to 32 bits keeps the sum that Operator::Grant forms with a balance far
      // from 64-bit overflow. Negative amounts pass; whether the resulting balance is acceptable
      // is decided there.
      if (!ParseInt(words[2], n) || n < INT32_MIN || n > INT32_MAX) return usage("COINS must be an integer");
      admin.Grant(words[1], n);
    } else {
      // Only "disable" and "enable" can reach this branch, because the word count check has turned
      // unknown commands away.
      admin.SetDisabled(words[1], command == "disable");
    }
  } catch (const Operator::Refused& e) {
    err << "tesmaru-server admin: " << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    err << "tesmaru-server admin: store error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace server
