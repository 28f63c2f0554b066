// The game where the world is not kind: a server whose answers come late, a game killed the
// moment it wins, a preference store that cannot be written or that another program holds.
#include <poll.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>

#include "E2eSupport.h"

namespace {

using namespace e2e;

// A TCP proxy on a free loopback port in front of `upstreamPort` that holds every burst of
// the server's bytes for `delay` before passing it on, as a far-away server would; the
// first burst of all it holds for `firstDelay`.
class DelayingProxy {
 public:
  DelayingProxy(int upstreamPort, std::chrono::milliseconds delay, std::chrono::milliseconds firstDelay)
      : m_upstream(upstreamPort), m_delay(delay), m_firstDelay(firstDelay) {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at 0 for the kernel to choose, and getsockname reads the choice back. If a
    // call fails, m_port stays 0 and no thread is started, which the destructor allows for by
    // testing joinable().
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listen, 16) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    m_port = ntohs(address.sin_port);
    // The thread starts in the body, once all members exist: it uses the mutex and the connection
    // list, which are declared after it.
    m_acceptor = std::thread([this] { Accept(); });
  }
  ~DelayingProxy() {
    // The order matters. The flag makes the relays leave their loops, shutdown wakes the acceptor
    // out of accept4, which close alone need not do, and the acceptor is joined before the list is
    // walked so that no connection is added meanwhile. Relay never takes the mutex, so joining
    // under the lock cannot deadlock.
    m_stop = true;
    shutdown(m_listen, SHUT_RDWR);
    close(m_listen);
    if (m_acceptor.joinable()) m_acceptor.join();
    std::lock_guard lock(m_mutex);
    for (std::thread& t : m_connections) t.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
  // Counts bursts, not answers: an answer that arrives in several reads is counted several times.
  int answersDelayed() const { return m_delayed; }

 private:
  void Accept() {
    while (!m_stop) {
      const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      // This is how the loop normally ends: the destructor's shutdown makes the blocked call fail.
      if (client < 0) return;
      std::lock_guard lock(m_mutex);
      m_connections.emplace_back([this, client] { Relay(client); });
    }
  }

  void Relay(int client) {
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(m_upstream));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      char buffer[16384];
      // Index 0 is the game's side and 1 the server's, so `1 - i` below is the opposite end.
      pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      while (!m_stop) {
        // The 100 ms limit is there for m_stop: on a silent connection the flag would otherwise
        // not be looked at again.
        if (poll(fds, 2, 100) < 0) break;
        bool closed = false;
        for (int i = 0; i < 2 && !closed; ++i) {
          // A hang-up or an error is read as well, since the read then gives 0 or -1 once the
          // remaining bytes are gone, and that ends the relay.
          if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
          const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
          if (n <= 0) {
            closed = true;
            break;
          }
          // Only the server's bytes wait; requests pass at once. The counter is shared by all
          // connections and atomic, so exactly one burst gets the first delay. A burst is what one
          // read returns, at most 16384 bytes, so an answer of 40000 bytes is held at least three
          // times.
          if (i == 1) std::this_thread::sleep_for(m_delayed++ == 0 ? m_firstDelay : m_delay);
          // write may take less than asked: with 1000 bytes read and 600 taken, the next round
          // sends the 400 from offset 600.
          for (ssize_t sent = 0; sent < n && !closed;) {
            const ssize_t w = write(fds[1 - i].fd, buffer + sent, static_cast<std::size_t>(n - sent));
            if (w <= 0) closed = true;
            else sent += w;
          }
        }
        if (closed) break;
      }
    }
    close(server);
    close(client);
  }

  int m_upstream;
  std::chrono::milliseconds m_delay;
  std::chrono::milliseconds m_firstDelay;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_delayed{0};
  std::thread m_acceptor;
  std::mutex m_mutex;
  std::vector<std::thread> m_connections;
};

int PortOf(const std::string& url) {
  const std::size_t colon = url.rfind(':');
  return std::atoi(url.c_str() + colon + 1);
}

class HostileE2eTest : public BotE2eTest {
 protected:
  // A tesmaru-server with its defaults.
  void StartServer() {
    // The server keeps its data in "server", apart from the game's "data" folder, so tests can
    // tamper with one and leave the other alone.
    const fs::path config = WriteFile("server.json", "{}");
    std::string error;
    ASSERT_TRUE(m_server.Start(m_dir / "server", config, m_dir / "server.log", error)) << error;
  }
  fs::path Store() const { return m_dir / "data" / "prefs.sqlite3"; }

  // A member rather than a local of StartServer, so the server runs on through the whole test body
  // and stops when the fixture is destroyed.
  ServerProcess m_server;
};

TEST_F(HostileE2eTest, EveryAnswerTwoHundredMillisecondsLateStillPlaysTheLevels) {
  // Headless frames compute in well under a millisecond: counted in game time, a late
  // answer passed the 30-second time-out long before it arrived. The first answer comes
  // three seconds late, thousands of such frames.
  StartServer();
  DelayingProxy proxy(PortOf(m_server.url()), std::chrono::milliseconds(200), std::chrono::milliseconds(3000));
  // Taken before the game starts, so the measured time includes each delay the run has to sit
  // through.
  const auto start = std::chrono::steady_clock::now();
  BotRun run = RunBot("slow", {"--server", proxy.url()}, 2);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_EQ(run.summary["levels_won"], 2) << run.summary.dump(2);
  EXPECT_EQ(run.summary["errors"], nlohmann::json::array()) << run.log;
  EXPECT_EQ(run.log.find("timed out"), std::string::npos) << run.log;
  EXPECT_GE(proxy.answersDelayed(), 2);
  // The first burst's 3000 ms and one more of 200 ms, one after the other, make 3200 ms. A faster
  // run would mean the game did not wait for the answers.
  EXPECT_GE(took, std::chrono::milliseconds(3200));
}

TEST_F(HostileE2eTest, AGameKilledRightAfterALevelIsWonHasSavedTheLevel) {
  StartServer();
  const fs::path log = m_dir / "killed.log";
  // Spawn instead of RunToEnd, because the test must step in while the game is still running.
  const pid_t game = Spawn({(BinDir() / "tesmaru").string(), "--headless", "--bot", "--levels", "5", "--server",
                            m_server.url(), "--data-dir", (m_dir / "data").string()},
                           log);
  ASSERT_NE(game, 0);
  bool won = false;
  // 6000 rounds of 10 ms bound the wait to roughly a minute. The log is read anew each time while
  // the game is still writing it.
  for (int i = 0; i < 6000 && !won; ++i) {
    won = ReadFile(log).find("bot: level won (1 of 5)") != std::string::npos;
    if (!won) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The kill comes before the assertion, so a failed wait leaves no game running. SIGKILL gives
  // the game no chance to save on its way out: what Prefs finds was stored before.
  kill(game, SIGKILL);
  int status = 0;
  waitpid(game, &status, 0);
  ASSERT_TRUE(won) << ReadFile(log);
  const nlohmann::json prefs = Prefs("after-kill");
  // Headless levels take milliseconds: the bot may have won one or two more before the kill
  // landed. The level the log reported won must be saved; later ones may be too.
  ASSERT_TRUE(prefs["CurLevel"].is_number_integer()) << prefs.dump();
  EXPECT_GE(prefs["CurLevel"].get<int>(), 2) << prefs.dump();
  // CurLevel is one more than the levels won: one win gives 2, and all five give 6.
  EXPECT_LE(prefs["CurLevel"].get<int>(), 6) << prefs.dump();
  EXPECT_FALSE(prefs["Uuid"].get<std::string>().empty());
}

TEST_F(HostileE2eTest, AStoreThatCannotBeWrittenFailsTheRunAndTellsThePlayer) {
  StartServer();
  BotRun first = RunBot("first", {"--server", m_server.url()}, 1);
  ASSERT_EQ(first.exitCode, 0) << first.log;
  // The store can be read but not written. Root writes anyway, so the game runs as nobody
  // then, in a data folder of its own.
  ASSERT_EQ(chmod(Store().c_str(), 0444), 0);
  std::vector<std::string> args;
  const fs::path data = m_dir / "data";
  if (geteuid() == 0) {
    // The iteration leaves out `data` itself, which is why it gets its own chown below. The store
    // keeps its owner, so with mode 0444 the new user can read but not write it.
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
      if (entry.path() != Store()) EXPECT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    }
    ASSERT_EQ(chown(data.c_str(), 65534, 65534), 0);
    // This sets mode 0711: the other user can pass through the test folder to `data` but cannot
    // list it or create anything in it.
    fs::permissions(m_dir, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    // setpriv goes in front and runs the game's command line, appended below, with the lowered
    // rights. For an ordinary user `args` stays empty and the game itself comes first.
    args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  // The summary is written by the game, possibly as the other user, so it must lie in a folder
  // that user owns.
  const fs::path summaryFile = data / "readonly-summary.json";
  for (const std::string& a : {(BinDir() / "tesmaru").string(), std::string("--headless"), std::string("--bot"),
                               std::string("--levels"), std::string("1"), std::string("--server"), m_server.url(),
                               std::string("--summary"), summaryFile.string(), std::string("--data-dir"),
                               data.string()}) {
    args.push_back(a);
  }
  // The log is opened before setpriv lowers the rights, so it can stay in the test folder.
  const fs::path log = m_dir / "readonly.log";
  const int rc = RunToEnd(args, log, std::chrono::seconds(240));
  const std::string text = ReadFile(log);
  const nlohmann::json summary = nlohmann::json::parse(ReadFile(summaryFile), nullptr, false);
  // A won level is not enough for success: the run ends with 1 because the win was not stored.
  EXPECT_EQ(rc, 1) << text;
  ASSERT_TRUE(summary.is_object()) << text;
  EXPECT_EQ(summary["levels_won"], 1) << summary.dump(2);
  EXPECT_EQ(summary["progress_saved"], false) << summary.dump(2);
  EXPECT_EQ(summary["ok"], false);
  EXPECT_NE(summary.value("failure", "").find("the progress could not be saved"), std::string::npos) << summary.dump(2);
  EXPECT_NE(text.find("progress will not be saved"), std::string::npos) << text;
  EXPECT_NE(text.find("told the player: 游戏进度无法保存"), std::string::npos) << text;
  ASSERT_EQ(chmod(Store().c_str(), 0600), 0);
  EXPECT_EQ(Prefs("after")["CurLevel"], 2) << "the first run's level is untouched";
}

TEST_F(HostileE2eTest, AStoreHeldByAnotherProgramIsLeftAsItIsAndTheGameSaysSo) {
  StartServer();
  ASSERT_EQ(RunBot("first", {"--server", m_server.url()}, 1).exitCode, 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Store().c_str(), &other), SQLITE_OK);
  // BEGIN EXCLUSIVE takes the lock at once instead of at the first write. For a store in WAL mode
  // that alone would still let readers in; the exclusive locking mode keeps them out too.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const fs::path log = m_dir / "busy.log";
  // Not done through Prefs, which expects exit code 0, while this call has to fail.
  const int rc = RunToEnd({(BinDir() / "tesmaru").string(), "--headless", "--data-dir", (m_dir / "data").string(),
                           "--print-prefs"},
                          log, std::chrono::seconds(60));
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  // In exclusive locking mode the lock outlives the commit and goes only with the connection, so
  // the close must come before Prefs opens the store.
  sqlite3_close(other);
  const std::string text = ReadFile(log);
  EXPECT_EQ(rc, 1) << text;
  EXPECT_NE(text.find("cannot open the game's data: " + Store().string() + " is in use by another program"),
            std::string::npos)
      << text;
  // A busy store must keep its own name: nothing marked ".broken-" may turn up in the data folder.
  for (const auto& entry : fs::directory_iterator(m_dir / "data")) {
    EXPECT_EQ(entry.path().string().find(".broken-"), std::string::npos) << entry.path();
  }
  const nlohmann::json prefs = Prefs("after");
  EXPECT_EQ(prefs["CurLevel"], 2) << prefs.dump();
  EXPECT_FALSE(prefs["Uuid"].get<std::string>().empty());
}

}  // namespace
