/*
 * Carries one connection from its first byte to its close, as a state machine driven by
 * completions on one I/O context. Bytes go from the socket into m_buffer and through the parser; a
 * complete request goes to the handler, inline or on a worker, and its answer is built in m_out
 * and written. The session then waits for the next request or lingers and closes. Pending
 * callbacks hold a shared pointer to the session, so it outlives Close, and they do nothing once
 * the state is kClosed. The session has no lock: apart from the handler call, its work belongs on
 * its context's thread.
 */
#include "server/http/Session.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>

#include <cstdio>
#include <ctime>
#include <exception>

namespace server::http {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;
using boost::system::error_code;

namespace {

constexpr std::size_t kReadChunk = 4096;
constexpr double kLingerSeconds = 2;
// Bounds what a closing connection may still send: 1048576 bytes, or kLingerSeconds, whichever is
// reached first.
constexpr std::size_t kLingerMaxBytes = 1 << 20;

const char* Reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    // An unlisted status takes the phrase of its class: 206 gives "OK", 418 "Bad Request", 502
    // "Internal Server Error".
    default: return status < 400 ? "OK" : status < 500 ? "Bad Request" : "Internal Server Error";
  }
}

// The Date field, formatted once a second per I/O thread.
const std::string& DateField() {
  // Being thread_local, the cached field needs no lock. The returned reference is to that cache,
  // so callers copy the text at once.
  thread_local std::time_t second = 0;
  thread_local std::string field;
  const std::time_t now = std::time(nullptr);
  if (now != second) {
    second = now;
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[64];
    std::strftime(text, sizeof text, "Date: %a, %d %b %Y %H:%M:%S GMT\r\n", &tm);
    field = text;
  }
  return field;
}

// These fields are written by Respond itself; letting a handler's copy through would send them
// twice or contradict the real framing.
bool Reserved(const std::string& name) {
  return EqualsNoCase(name, "Content-Length") || EqualsNoCase(name, "Connection") ||
         EqualsNoCase(name, "Date") || EqualsNoCase(name, "Transfer-Encoding") ||
         EqualsNoCase(name, "Content-Type");
}

// A line break inside a field would end it early and let the rest be read as another field or as
// the body.
bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// Turns a handler's exception into a 500, so it does not unwind into the I/O loop or the worker.
// The exception text goes to the log note; the client sees just "internal error".
Response CallHandler(const Handler& handler, const Request& request) {
  try {
    return handler(request);
  } catch (const std::exception& e) {
    Response r = Response::Text(500, "internal error\n");
    r.log.note = std::string("handler failed: ") + e.what();
    r.log.warning = true;
    return r;
  }
}

// Has static lifetime because async_write keeps a reference to the bytes, not a copy.
const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

std::string Seconds(double seconds) {
  char text[32];
  // %g drops trailing zeros: 30 prints as "30" and 2.5 as "2.5".
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

}  // namespace

// The buffer holds a header of the largest allowed size plus one read, so the parser can see an
// oversized header and refuse it.
template <class Stream>
Session<Stream>::Session(ServerCore& core, IoContext& context, Listener& listener, Stream stream, std::string peer)
    : m_core(core),
      m_context(context),
      m_listener(listener),
      m_stream(std::move(stream)),
      m_peer(std::move(peer)),
      m_timer(context.ioc),
      m_buffer(core.limits().maxHeaderBytes + kReadChunk) {}

// Runs when the last callback lets go of the session, which may be well after Close; until then
// the connection still counts against the limits. It changes the context's session set, so it has
// to run on that context's thread.
template <class Stream>
Session<Stream>::~Session() {
  m_context.sessions.erase(this);
  m_core.ReleaseSlot(m_peer);
}

template <class Stream>
asio::ip::tcp::socket& Session<Stream>::Socket() {
  if constexpr (kTls) return m_stream.next_layer();
  else return m_stream;
}

// A parser handles one message, so each request gets a new one. m_buffer is left alone, since it
// may already hold the start of the next request.
template <class Stream>
void Session<Stream>::NewParser() {
  m_parser.reset();
  m_parser.emplace(m_core.limits());
  m_sentContinue = false;
}

// Needs the session to be owned by a shared_ptr already, because the callbacks call
// shared_from_this. The parser is made before anything can time out, as Refuse reads the request
// from it.
template <class Stream>
void Session<Stream>::Start() {
  m_context.sessions.insert(this);
  // Picks up a stop that began before this session joined the set.
  m_stopping = m_core.stopping();
  NewParser();
  // A new connection has one request time to deliver its first request (or handshake).
  ArmTimer(m_core.limits().requestSeconds);
  if constexpr (kTls) {
    m_state = State::kHandshake;
    m_stream.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](error_code ec) {
      if (self->m_state == State::kClosed) return;
      if (ec) {
        self->m_core.log().Line(LogSeverity::kWarning,
                                "tls handshake from " + self->m_peer + " failed: " + ec.message());
        self->Close();
        return;
      }
      // The timer is not armed again here: the handshake and the wait for the first byte share one
      // deadline.
      self->m_state = State::kIdle;
      self->WaitForRequest();
    });
  } else {
    m_state = State::kIdle;
    WaitForRequest();
  }
}

template <class Stream>
void Session<Stream>::ArmTimer(double seconds) {
  // Cancelling cannot recall a callback that is already queued with success. If wait 3 has expired
  // but not yet run, arming wait 4 makes its generation stale and it is ignored.
  const unsigned generation = ++m_timerGeneration;
  m_timer.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds)));
  m_timer.async_wait([self = this->shared_from_this(), generation](error_code ec) {
    if (ec || generation != self->m_timerGeneration || self->m_state == State::kClosed) return;
    self->OnTimer();
  });
}

template <class Stream>
void Session<Stream>::OnTimer() {
  // The state tells what the deadline was for. An idle connection is closed without an answer or a
  // log line, since no request had begun.
  switch (m_state) {
    case State::kHandshake:
      m_core.log().Line(LogSeverity::kWarning, "tls handshake from " + m_peer + " failed: not done within " +
                                                   Seconds(m_core.limits().requestSeconds) + " s");
      Close();
      return;
    case State::kIdle:
      Close();
      return;
    case State::kReading:
      Refuse(408, "request not complete within " + Seconds(m_core.limits().requestSeconds) + " s");
      return;
    case State::kWriting:
      m_core.log().Line(LogSeverity::kWarning, "connection from " + m_peer + " closed: the answer was not taken in time");
      Close();
      return;
    case State::kLingering:
    case State::kHandling:
    case State::kClosed:
      Close();
      return;
  }
}

// Looks in the session's buffer first, then asks the socket what has arrived but is not yet read.
// An error counts as no input.
template <class Stream>
bool Session<Stream>::InputWaiting() {
  if (m_buffer.size() > 0) return true;
  error_code ec;
  const std::size_t n = Socket().available(ec);
  return !ec && n > 0;
}

template <class Stream>
void Session<Stream>::WaitForRequest() {
  if (m_buffer.size() > 0) {
    // The next request arrived with the last one (pipelining).
    m_state = State::kReading;
    // The clock of a pipelined request starts here, so its logged time leaves out the wait behind
    // the previous answer.
    m_requestStart = std::chrono::steady_clock::now();
    ArmTimer(m_core.limits().requestSeconds);
    Parse();
    return;
  }
  if (m_stopping && !InputWaiting()) {
    Close();
    return;
  }
  ReadSome();
}

template <class Stream>
void Session<Stream>::ReadSome() {
  const std::size_t room = m_buffer.max_size() - m_buffer.size();
  if (room == 0) {
    Refuse(431, "header over " + std::to_string(m_core.limits().maxHeaderBytes) + " bytes");
    return;
  }
  // A read never asks for more than the buffer can still take: with 1000 bytes of room the chunk
  // is 1000, not 4096.
  const std::size_t chunk = room < kReadChunk ? room : kReadChunk;
  if constexpr (kTls) {
    // The TLS layer may already hold decrypted bytes while the socket has none, so the read goes
    // through the stream instead of waiting on the socket.
    m_stream.async_read_some(m_buffer.prepare(chunk), [self = this->shared_from_this()](error_code ec, std::size_t n) {
      self->OnRead(ec, n);
    });
  } else {
    // Wait for input first and read it then: no buffer is held by an idle connection and no
    // read is tried before there is something to read.
    m_stream.async_wait(asio::ip::tcp::socket::wait_read, [self = this->shared_from_this(), chunk](error_code ec) {
      if (self->m_state == State::kClosed) return;
      if (ec) {
        self->Close();
        return;
      }
      std::size_t n = self->m_stream.read_some(self->m_buffer.prepare(chunk), ec);
      // Readiness can be reported with nothing to read; that means waiting again, not a failure.
      if (ec == asio::error::would_block || ec == asio::error::try_again) {
        self->ReadSome();
        return;
      }
      self->OnRead(ec, n);
    });
  }
}

template <class Stream>
void Session<Stream>::OnRead(error_code ec, std::size_t bytes) {
  if (m_state == State::kClosed) return;
  if (ec) {
    // The client went away (or broke the connection), idle or in the middle of a request;
    // there is no one left to answer.
    Close();
    return;
  }
  m_buffer.commit(bytes);
  // The request deadline starts with the first bytes and later reads do not extend it, so sending
  // slowly gains a client no time.
  if (m_state == State::kIdle) {
    m_state = State::kReading;
    m_requestStart = std::chrono::steady_clock::now();
    ArmTimer(m_core.limits().requestSeconds);
  }
  Parse();
}

template <class Stream>
void Session<Stream>::Parse() {
  for (;;) {
    if (m_buffer.size() == 0) {
      ReadSome();
      return;
    }
    error_code ec;
    const std::size_t used = m_parser->put(m_buffer.data(), ec);
    m_buffer.consume(used);
    if (ec == bhttp::error::need_more) {
      // Tries again only if the last call made progress; with nothing consumed, the same bytes
      // would give the same result forever.
      if (used > 0 && m_buffer.size() > 0) continue;
      NeedMore();
      return;
    }
    if (ec) {
      const HttpLimits& limits = m_core.limits();
      if (ec == bhttp::error::header_limit) {
        // The parser reports too many fields and too many bytes with the same error code;
        // refusal() tells them apart. With a limit of 100 fields, the 101st lands here.
        if (m_parser->refusal() == RequestParser::Refusal::kHeaderCount)
          Refuse(431, "more than " + std::to_string(limits.maxHeaderCount) + " header fields");
        else
          Refuse(431, "header over " + std::to_string(limits.maxHeaderBytes) + " bytes");
      } else if (ec == bhttp::error::body_limit) {
        Refuse(413, "body over " + std::to_string(limits.maxBodyBytes) + " bytes");
      } else if (m_parser->refusal() == RequestParser::Refusal::kTransferEncoding) {
        Refuse(501, "unsupported Transfer-Encoding");
      } else if (ec == bhttp::error::bad_content_length) {
        Refuse(400, "bad or conflicting Content-Length");
      } else {
        Refuse(400, "malformed request: " + ec.message());
      }
      return;
    }
    // Bytes after the end of this request stay in m_buffer until its answer has been written.
    if (m_parser->is_done()) {
      Dispatch();
      return;
    }
    if (m_buffer.size() == 0) {
      NeedMore();
      return;
    }
  }
}

// Called when the parser has used what it can. A client whose body came along with the header is
// therefore not sent the interim line, and m_sentContinue limits it to one per request.
template <class Stream>
void Session<Stream>::NeedMore() {
  // A client that waits for "100 Continue" before it sends the body is told to go on.
  if (m_parser->is_header_done() && m_parser->expectsContinue() && !m_sentContinue && m_parser->version() >= 11) {
    m_sentContinue = true;
    asio::async_write(m_stream, asio::buffer(kContinue), [self = this->shared_from_this()](error_code ec, std::size_t) {
      if (self->m_state == State::kClosed) return;
      if (ec) {
        self->Close();
        return;
      }
      // Reading resumes once the interim line is out. The state stays kReading, so the request
      // deadline keeps running.
      self->ReadSome();
    });
    return;
  }
  ReadSome();
}

template <class Stream>
void Session<Stream>::Dispatch() {
  m_state = State::kHandling;
  ++m_timerGeneration;  // no deadline while the handler works; the stop deadline still holds
  m_timer.cancel();
  // The request lives inside the parser, which stays in place until OnWritten replaces it; the
  // worker can therefore use it by reference.
  Request& request = m_parser->request();
  request.peer = m_peer;
  request.tls = kTls;
  if (m_listener.runsInline && m_listener.runsInline(request)) {
    Respond(CallHandler(m_listener.handler, request));
    return;
  }
  m_core.workers().Post([self = this->shared_from_this()]() mutable {
    Response response = CallHandler(self->m_listener.handler, self->m_parser->request());
    // Taken before self is moved into the callback, as the order in which the arguments of post
    // are evaluated is not fixed.
    auto& ioc = self->m_context.ioc;
    // Moving self, not copying it, hands the worker's reference back to the I/O thread, so the
    // worker is not left to destroy the session.
    asio::post(ioc, [self = std::move(self), response = std::move(response)]() mutable {
      self->Respond(std::move(response));
    });
  });
}

template <class Stream>
void Session<Stream>::Respond(Response response) {
  // The connection may have been closed while the handler ran; its answer is then dropped and not
  // logged.
  if (m_state == State::kClosed) return;
  const Request& request = m_parser->request();
  // While stopping, the connection is closed after this answer unless another request is
  // already waiting on it.
  const bool closeAfter = !m_parser->keep_alive() || ((m_stopping || m_core.stopping()) && !InputWaiting());
  const bool head = request.method == "HEAD";
  // For HEAD the length of the body is still announced: a 512-byte body gives "Content-Length:
  // 512" and no body. A 204 carries neither.
  const bool noBody = head || response.status == 204 || response.status == 304 || response.status < 200;

  // Built in a member because the bytes must stay unchanged until the asynchronous write ends;
  // reuse also keeps the capacity between answers.
  std::string& out = m_out;
  out.clear();
  out += "HTTP/1.1 ";
  out += std::to_string(response.status);
  out += ' ';
  out += Reason(response.status);
  out += "\r\n";
  if (!response.contentType.empty() && !HasLineBreak(response.contentType)) {
    out += "Content-Type: ";
    out += response.contentType;
    out += "\r\n";
  }
  for (const auto& [name, value] : response.headers) {
    // A field the server owns, or one that would break the header, is not sent.
    if (Reserved(name) || HasLineBreak(name) || HasLineBreak(value) || name.empty()) continue;
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
  }
  if (!(response.status < 200 || response.status == 204)) {
    out += "Content-Length: ";
    out += std::to_string(noBody && !head ? 0 : response.body.size());
    out += "\r\n";
  }
  out += DateField();
  // HTTP/1.1 keeps a connection open unless told otherwise, while an HTTP/1.0 client has to be
  // told that it stays open.
  if (closeAfter) out += "Connection: close\r\n";
  else if (m_parser->version() < 11) out += "Connection: keep-alive\r\n";
  out += "\r\n";
  if (!noBody) out += response.body;

  // The record only points at strings of the listener, request and response, so it is logged while
  // they are all alive. The time covers work up to here, not the sending.
  RequestRecord record;
  record.listener = m_listener.name;
  record.method = request.method;
  record.path = request.path;
  record.peer = m_peer;
  record.status = response.status;
  record.code = response.log.code;
  record.note = response.log.note;
  record.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_requestStart).count();
  record.severity = response.log.warning || response.status >= 500 ? LogSeverity::kWarning : LogSeverity::kInfo;
  m_core.log().Request(record);

  Write(closeAfter);
}

// May run before the request line is parsed; method and path are then empty and the text format
// prints "-". The time stays unset for the same output. The note goes to the log, while the client
// gets just the reason phrase: for 413 the body is "Content Too Large" and a newline, 18 bytes.
template <class Stream>
void Session<Stream>::Refuse(int status, std::string note) {
  const Request& request = m_parser->request();
  RequestRecord record;
  record.listener = m_listener.name;
  record.method = request.method;
  record.path = request.path;
  record.peer = m_peer;
  record.status = status;
  record.note = note;
  record.severity = LogSeverity::kWarning;
  m_core.log().Request(record);

  m_out.clear();
  m_out += "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  m_out += "Content-Type: text/plain; charset=utf-8\r\n";
  const std::string body = std::string(Reason(status)) + "\n";
  m_out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  m_out += DateField();
  m_out += "Connection: close\r\n\r\n";
  m_out += body;
  // Always closes: parsing stopped inside the request, so where the next one would start is
  // unknown.
  Write(true);
}

// Sends m_out, which must not change before OnWritten. One deadline covers the whole answer,
// however many partial writes it takes.
template <class Stream>
void Session<Stream>::Write(bool closeAfter) {
  m_state = State::kWriting;
  m_closeAfterWrite = closeAfter;
  ArmTimer(m_core.limits().requestSeconds);
  asio::async_write(m_stream, asio::buffer(m_out), [self = this->shared_from_this()](error_code ec, std::size_t) {
    self->OnWritten(ec);
  });
}

template <class Stream>
void Session<Stream>::OnWritten(error_code ec) {
  if (m_state == State::kClosed) return;
  if (ec) {
    Close();
    return;
  }
  if (m_closeAfterWrite) {
    Linger();
    return;
  }
  // The new parser must be in place before WaitForRequest, which may parse buffered bytes at once.
  // In that case it also replaces the keep-alive deadline with the request deadline.
  NewParser();
  m_state = State::kIdle;
  ArmTimer(m_core.limits().keepAliveSeconds);
  WaitForRequest();
}

// Closing a TCP socket with unread input can send a reset, and the client may then lose an answer
// it has not read yet. So the sending side is shut first and the remaining input is read and
// thrown away for a while, as when a body is refused halfway.
template <class Stream>
void Session<Stream>::Linger() {
  error_code ignored;
  Socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  if (m_buffer.size() == 0 && !InputWaiting()) {
    // Nothing unread: the common case of "Connection: close" ends at once.
    Close();
    return;
  }
  m_buffer.consume(m_buffer.size());
  m_state = State::kLingering;
  ArmTimer(kLingerSeconds);
  Discard();
}

// Reads the raw socket even under TLS, since bytes to be thrown away need no decrypting. The timer
// is not renewed, so the linger time covers all the reads together.
template <class Stream>
void Session<Stream>::Discard() {
  Socket().async_wait(asio::ip::tcp::socket::wait_read, [self = this->shared_from_this()](error_code ec) {
    if (self->m_state == State::kClosed) return;
    char sink[16384];
    std::size_t n = 0;
    if (!ec) n = self->Socket().read_some(asio::buffer(sink), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
      self->Discard();
      return;
    }
    self->m_discarded += n;
    // The client's end of stream arrives as an error and closes too. With full reads of 16384
    // bytes, 64 reach the limit exactly and the 65th closes.
    if (ec || self->m_discarded > kLingerMaxBytes) {
      self->Close();
      return;
    }
    self->Discard();
  });
}

// A session that is reading, handling or writing carries on; Respond and WaitForRequest consult
// m_stopping later and close when no further input is waiting.
template <class Stream>
void Session<Stream>::OnStop() {
  m_stopping = true;
  if ((m_state == State::kIdle && !InputWaiting()) || m_state == State::kLingering) Close();
}

// Closes in any state. A handler still at work finishes, and Respond then discards its result.
template <class Stream>
void Session<Stream>::ForceClose() {
  Close();
}

// May be called repeatedly; later calls do nothing. The state is set first, so callbacks that the
// closing socket aborts find kClosed. The parser is kept, because a worker may still be reading
// its request. Errors are ignored, as the peer may already be gone.
template <class Stream>
void Session<Stream>::Close() {
  if (m_state == State::kClosed) return;
  m_state = State::kClosed;
  ++m_timerGeneration;
  m_timer.cancel();
  error_code ignored;
  Socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  Socket().close(ignored);
}

// The member functions are defined in this source file, so both stream types have to be
// instantiated here; a further type would need its own line to link.
template class Session<asio::ip::tcp::socket>;
template class Session<asio::ssl::stream<asio::ip::tcp::socket>>;

}  // namespace server::http
