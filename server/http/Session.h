#pragma once
// One client connection: reads requests with a deadline, hands each to its listener's
// handler (on the I/O thread or the worker pool), writes the answer in one send and keeps
// the connection for the next request while that is allowed. Lives on one I/O context,
// so none of its members needs a lock. Internal to server/http.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "server/http/RequestParser.h"
#include "server/http/ServerCore.h"

namespace server::http {

class SessionBase {
 public:
  virtual ~SessionBase() = default;
  // The server stops: close at once if idle, else finish the request at hand and close.
  virtual void OnStop() = 0;
  // The stop deadline passed: close whatever is going on.
  virtual void ForceClose() = 0;
};

template <class Stream>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
 public:
  Session(ServerCore& core, IoContext& context, Listener& listener, Stream stream, std::string peer);
  ~Session() override;

  // Runs on the session's own context.
  void Start();
  void OnStop() override;
  void ForceClose() override;

 private:
  enum class State { kHandshake, kIdle, kReading, kHandling, kWriting, kLingering, kClosed };
  static constexpr bool kTls = !std::is_same_v<Stream, boost::asio::ip::tcp::socket>;

  boost::asio::ip::tcp::socket& Socket();
  void ArmTimer(double seconds);
  void OnTimer();
  void WaitForRequest();
  void ReadSome();
  void OnRead(boost::system::error_code ec, std::size_t bytes);
  void Parse();
  void NeedMore();
  void Dispatch();
  void Respond(Response response);
  void Refuse(int status, std::string note);
  void Write(bool closeAfter);
  void OnWritten(boost::system::error_code ec);
  void Close();
  // Stops sending and reads (and drops) what the client still sends for a moment, so that
  // closing with unread input does not reset the connection before the answer arrives.
  void Linger();
  void Discard();
  bool InputWaiting();
  void NewParser();

  ServerCore& m_core;
  IoContext& m_context;
  Listener& m_listener;
  Stream m_stream;
  std::string m_peer;
  boost::asio::steady_timer m_timer;
  unsigned m_timerGeneration = 0;
  boost::beast::flat_buffer m_buffer;
  std::optional<RequestParser> m_parser;
  std::string m_out;
  State m_state = State::kHandshake;
  bool m_stopping = false;
  bool m_keepAlive = true;
  bool m_sentContinue = false;
  bool m_closeAfterWrite = false;
  std::size_t m_discarded = 0;
  std::chrono::steady_clock::time_point m_requestStart;
  // Kept for the log line while the answer is written.
  int m_status = 0;
  std::string m_code, m_note;
  bool m_warning = false;
};

using PlainSession = Session<boost::asio::ip::tcp::socket>;
using TlsSession = Session<boost::asio::ssl::stream<boost::asio::ip::tcp::socket>>;

}  // namespace server::http
