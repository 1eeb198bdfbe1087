/*
 * Drives real server programs over loopback for tests. A WebSocket client keeps a private
 * io_context that advances only inside its own calls, so deadlines apply to reads and to
 * whole-message sends, and a read left pending by one call is picked up by a later one. The server
 * wrappers sit on a fork-and-pipe child process: they start the program, then read its output
 * until a line says it is ready, so connect only after start has returned true. Destroying a
 * wrapper kills or stops its child and waits for it.
 */
#include "tests/server/MatchSupport.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>

namespace match_test {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// The connection with its read state. At most one read is outstanding, and its result stays in
// buffer and readError until next() takes it.
struct Client::Impl {
  net::io_context ioc;
  websocket::stream<tcp::socket> ws{ioc};
  beast::flat_buffer buffer;
  // ok is set once, after the handshake. reading is true while a read is outstanding, readDone
  // from its completion until next() collects it; the two are not true together.
  bool ok = false, closed = false, reading = false, readDone = false;
  beast::error_code readError;
  std::string reason;
  int code = 0;

  // Runs the context until `done` or the time is up.
  template <class Done>
  bool runUntil(Done done, std::chrono::milliseconds wait) {
    auto end = std::chrono::steady_clock::now() + wait;
    // done is tested before the clock, so a result that is already there counts even with a wait
    // of zero. On time-out the operation stays pending in the context.
    while (!done()) {
      auto now = std::chrono::steady_clock::now();
      if (now >= end) return false;
      // A context that ran out of work is stopped, and run_one_for would return at once without
      // this restart.
      ioc.restart();
      ioc.run_one_for(end - now);
    }
    return true;
  }

  // A read that completed while the context ran for something else (a send) is kept for
  // the next call, not overwritten.
  void startRead() {
    // Beast allows one outstanding read per stream. Starting another while readDone is set would
    // also append a second message to the one still in buffer.
    if (reading || readDone) return;
    reading = true;
    ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
      reading = false;
      readDone = true;
      readError = ec;
      // Any read error ends the connection for this client. Without a close frame the reason stays
      // empty and the code 0.
      if (ec) {
        closed = true;
        reason = std::string(ws.reason().reason.c_str());
        code = ws.reason().code;
      }
    });
  }
};

// Every failure returns early and leaves ok false, which makes the other calls return at once
// instead of touching a stream that has no session.
Client::Client(unsigned short port, int receiveBuffer) : impl_(new Impl) {
  beast::error_code ec;
  if (receiveBuffer > 0) {
    // The socket is opened by hand because the receive buffer must be set before connect, when TCP
    // settles its window scaling.
    impl_->ws.next_layer().open(tcp::v4(), ec);
    impl_->ws.next_layer().set_option(net::socket_base::receive_buffer_size(receiveBuffer), ec);
  }
  impl_->ws.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
  if (ec) return;
  impl_->ws.handshake("127.0.0.1", "/", ec);
  if (ec) return;
  impl_->ws.binary(true);
  impl_->ok = true;
}

// Closes only the TCP socket. A WebSocket close handshake could block on a server that no longer
// answers.
Client::~Client() {
  beast::error_code ec;
  impl_->ws.next_layer().close(ec);
}

// closed is set only by a completed read or by drop(), so after the server hangs up this can stay
// true until a read notices.
bool Client::ok() const { return impl_->ok && !impl_->closed; }

bool Client::send(const std::string& frame) {
  if (!impl_->ok || impl_->closed) return false;
  bool done = false;
  beast::error_code result;
  impl_->ws.binary(true);
  // Written asynchronously so that runUntil can bound it: a server that stops reading makes this
  // return false after 5 s instead of hanging. A pending read may complete in the same run, and
  // next() returns it later.
  impl_->ws.async_write(net::buffer(frame), [&](beast::error_code ec, std::size_t) {
    done = true;
    result = ec;
  });
  if (!impl_->runUntil([&] { return done; }, 5s)) return false;
  return !result;
}

bool Client::sendText(const std::string& text) {
  if (!impl_->ok || impl_->closed) return false;
  impl_->ws.text(true);
  beast::error_code ec;
  bool done = false;
  impl_->ws.async_write(net::buffer(text), [&](beast::error_code e, std::size_t) {
    done = true;
    ec = e;
  });
  impl_->runUntil([&] { return done; }, 5s);
  // Back to binary, since the message type is a setting of the stream and sendFragment uses
  // whatever was set last.
  impl_->ws.binary(true);
  return done && !ec;
}

bool Client::ping() {
  if (!impl_->ok || impl_->closed) return false;
  beast::error_code ec;
  impl_->ws.ping({}, ec);
  return !ec;
}

bool Client::pong() {
  if (!impl_->ok || impl_->closed) return false;
  beast::error_code ec;
  impl_->ws.pong({}, ec);
  return !ec;
}

bool Client::sendFragment(const std::string& bytes) {
  if (!impl_->ok || impl_->closed) return false;
  beast::error_code ec;
  // false leaves the FIN bit clear, so the peer keeps waiting for the rest, and a later data write
  // continues this same message.
  impl_->ws.write_some(false, net::buffer(bytes), ec);
  return !ec;
}

std::optional<std::string> Client::next(std::chrono::milliseconds wait) {
  if (!impl_->ok || impl_->closed) return std::nullopt;
  impl_->startRead();
  // On time-out the read stays outstanding, so a message that arrives late goes to the next call
  // and is not lost.
  if (!impl_->runUntil([&] { return impl_->readDone; }, wait)) return std::nullopt;
  impl_->readDone = false;
  if (impl_->readError) return std::nullopt;
  std::string bytes = beast::buffers_to_string(impl_->buffer.data());
  // async_read appends to the buffer, so without this the next message would come back with this
  // one in front of it.
  impl_->buffer.consume(impl_->buffer.size());
  return bytes;
}

std::optional<match::ServerFrame> Client::nextFrame(std::chrono::milliseconds wait) {
  auto bytes = next(wait);
  if (!bytes) return std::nullopt;
  return match::decodeServer(*bytes);
}

std::uint8_t Client::nextType(std::chrono::milliseconds wait) {
  auto f = nextFrame(wait);
  return f ? f->type : 0;
}

// Messages that arrive while waiting are read and thrown away; collect the ones that matter with
// next() first. A client that never connected returns at once.
bool Client::waitClosed(std::chrono::milliseconds wait) {
  auto end = std::chrono::steady_clock::now() + wait;
  while (!impl_->closed) {
    auto now = std::chrono::steady_clock::now();
    if (now >= end || !impl_->ok) return impl_->closed;
    next(std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
  }
  return true;
}

const std::string& Client::closeReason() const { return impl_->reason; }
int Client::closeCode() const { return impl_->code; }

void Client::drop() {
  beast::error_code ec;
  impl_->ws.next_layer().close(ec);
  impl_->closed = true;
}

std::string progress(int stage, int covered, std::uint8_t tail) {
  std::string m(match::kGameMessageSize, '\0');
  m[0] = 'm';
  m[1] = static_cast<char>(stage);
  // Cells take bytes 2 to 50, so progress(1, 36) sets bytes 2 to 37. The limit of 49 keeps a
  // larger count from running into the tail at byte 51.
  for (int i = 0; i < covered && i < 49; ++i) m[2 + i] = 1;
  m[51] = static_cast<char>(tail);
  return m;
}

std::vector<std::string> solvedRound() {
  return {progress(0, 25), progress(1, 36), progress(2, 30), progress(3, 49)};
}

// Goes in lockstep, one frame sent and then received. The received bytes must match exactly, so
// `other` must have no earlier frames still unread.
bool winRound(Client& winner, Client& other) {
  for (const auto& frame : solvedRound()) {
    if (!winner.send(frame)) return false;
    auto got = other.next();
    if (!got || *got != frame) return false;
  }
  return true;
}

std::vector<std::string> anyPace(std::vector<std::string> extra) {
  extra.insert(extra.end(), {"--cell-time", "0"});
  return extra;
}

// SIGKILL cannot be caught or ignored, so the wait inside stop() does not depend on the child
// cooperating.
ChildProcess::~ChildProcess() { stop(SIGKILL); }

// True means the fork worked. If execv fails, the child exits with 127, which the caller sees as
// an end of output and in the status from stop(). Stop a running child before starting again,
// because pid_ and out_ are overwritten.
bool ChildProcess::start(const std::vector<std::string>& argv, bool withStderr, int uid, int gid) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // The groups go first and the user last: after setuid the process no longer has the right to
    // change its groups.
    if (uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
    dup2(pipeFds[1], 1);
    if (withStderr) dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(127);
  }
  // The parent must give up its write end, or read would never report end of file after the child
  // exits.
  close(pipeFds[1]);
  out_ = pipeFds[0];
  return true;
}

// Lines passed over move to seen_ and are not searched again, so wait for lines in the order the
// child prints them. An unfinished last line stays in buffered_.
std::string ChildProcess::waitForLine(const std::string& text, std::chrono::milliseconds wait) {
  auto end = std::chrono::steady_clock::now() + wait;
  for (;;) {
    std::size_t nl;
    while ((nl = buffered_.find('\n')) != std::string::npos) {
      std::string line = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      seen_ += line + "\n";
      if (line.find(text) != std::string::npos) return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || out_ < 0) return "";
    pollfd p{out_, POLLIN, 0};
    // A time-out or an interrupting signal goes round again, and the deadline check above decides
    // whether to give up.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[512];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return "";
    buffered_.append(buf, static_cast<std::size_t>(n));
  }
}

// Call it before stop(), which clears the collected text. Reading also keeps the child from
// blocking on a full pipe.
std::string ChildProcess::output(std::chrono::milliseconds wait) {
  auto end = std::chrono::steady_clock::now() + wait;
  while (out_ >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) break;
    buffered_.append(buf, static_cast<std::size_t>(n));
  }
  seen_ += buffered_;
  buffered_.clear();
  return seen_;
}

// Waits without a time limit after signalling. It also resets the descriptors and text, so the
// object can be started again, and a second call does nothing and returns -1.
int ChildProcess::stop(int signal) {
  int status = -1;
  if (pid_ > 0) {
    kill(pid_, signal);
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  if (out_ >= 0) {
    close(out_);
    out_ = -1;
  }
  buffered_.clear();
  seen_.clear();
  return status;
}

PostgresServer::~PostgresServer() { stop(); }

bool PostgresServer::start() {
  // The newest PostgreSQL installed.
  std::string bin;
  std::error_code ec;
  // With the error code given, a missing directory yields an empty loop instead of an exception,
  // and start() returns false below.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    std::string candidate = entry.path().string() + "/bin";
    if (access((candidate + "/initdb").c_str(), X_OK) == 0 && candidate > bin) bin = candidate;
  }
  if (bin.empty()) return false;
  int uid = -1, gid = -1;
  if (geteuid() == 0) {
    passwd* pw = getpwnam("postgres");
    if (!pw) return false;
    uid = static_cast<int>(pw->pw_uid);
    gid = static_cast<int>(pw->pw_gid);
  }
  char dirTemplate[] = "/tmp/tessalin-pg-XXXXXX";
  if (!mkdtemp(dirTemplate)) return false;
  dir_ = dirTemplate;
  // mkdtemp makes the directory for its creator alone, so the user that initdb and postgres run as
  // must be made its owner.
  if (uid >= 0 && chown(dir_.c_str(), uid, gid) != 0) return false;
  // A password for this run only, in a file only the cluster's user reads, gone after initdb.
  std::ifstream random("/dev/urandom", std::ios::binary);
  unsigned char raw[16];
  random.read(reinterpret_cast<char*>(raw), sizeof raw);
  static const char* hex = "0123456789abcdef";
  password_.clear();
  // Two hex digits per byte, high half first: 0xa7 adds "a7", and 16 bytes give 32 characters.
  for (unsigned char b : raw) password_ += {hex[b >> 4], hex[b & 15]};
  std::string pwfile = dir_ + "/pw";
  {
    int fd = open(pwfile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    bool written = write(fd, password_.data(), password_.size()) == ssize_t(password_.size());
    close(fd);
    if (!written || (uid >= 0 && chown(pwfile.c_str(), uid, gid) != 0)) return false;
  }
  ChildProcess init;
  if (!init.start({bin + "/initdb", "-D", dir_ + "/data", "-U", "tessalin", "-E", "UTF8",
                   "--locale=C", "--auth=scram-sha-256", "--pwfile=" + pwfile},
                  true, uid, gid))
    return false;
  init.output(120s);
  // Signal 0 delivers nothing, so this only collects the exit status. The password file is removed
  // after that, since initdb has to read it first.
  int status = init.stop(0);
  unlink(pwfile.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // freePort() has let go of the port by the time postgres binds it, and another process may
    // take it in between, so each attempt picks a new one.
    port_ = freePort();
    // The Unix socket goes into the private directory too. fsync is off because the data is
    // deleted at the end and need not survive a crash. Standard error is captured because the
    // readiness line is logged there.
    if (!process_.start({bin + "/postgres", "-D", dir_ + "/data", "-p", std::to_string(port_), "-k",
                         dir_, "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c",
                         "logging_collector=off"},
                        true, uid, gid))
      return false;
    if (!process_.waitForLine("ready to accept connections", 60s).empty()) return true;
    process_.stop(SIGKILL);
  }
  return false;
}

// The process must be gone before its files are removed. Clearing dir_ makes a repeated call
// harmless, and the destructor relies on this to tidy up after a start() that failed halfway.
void PostgresServer::stop() {
  process_.stop(SIGINT);  // a fast shutdown: connected servers do not hold it up
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }
}

// Meaningful only after start(), which picks the port.
std::string PostgresServer::conninfo() const {
  return "host=127.0.0.1 port=" + std::to_string(port_) + " dbname=postgres user=tessalin";
}

bool makeCertificate(const std::string& dir, const std::string& name, std::string& cert,
                     std::string& key) {
  cert = dir + "/" + name + ".crt";
  key = dir + "/" + name + ".key";
  ChildProcess openssl;
  // -nodes leaves the key without a passphrase, so a server can load it unattended. The address is
  // also a subjectAltName because TLS clients check an IP address there.
  if (!openssl.start({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                      "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj",
                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key,
                      "-out", cert}))
    return false;
  openssl.output(std::chrono::seconds(30));  // until it exits
  return access(cert.c_str(), R_OK) == 0 && access(key.c_str(), R_OK) == 0;
}

// Port 0 lets the system choose. The acceptor closes on return, so the number is a likely free
// port and not a reservation.
unsigned short freePort() {
  net::io_context ioc;
  tcp::acceptor a(ioc, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
  return a.local_endpoint().port();
}

std::string matchServerPath() {
  // TESSALIN_MATCH_SERVER runs the tests against another build, a sanitized one say.
  if (const char* other = std::getenv("TESSALIN_MATCH_SERVER")) return other;
  return std::string(TESSALIN_BINARY_DIR) + "/tessalin-match";
}

bool MatchServer::start(const std::string& db, const std::vector<std::string>& extra) {
  // The server binds port 0 itself and reports the result, so no other process can take the port
  // in between as with freePort().
  std::vector<std::string> argv = {matchServerPath(), "--listen", "127.0.0.1:0", "--db", db};
  argv.insert(argv.end(), extra.begin(), extra.end());
  if (!process_.start(argv)) return false;
  std::string line = process_.waitForLine("listening on");
  auto colon = line.rfind(':');
  if (colon == std::string::npos) return false;
  port_ = static_cast<unsigned short>(std::atoi(line.c_str() + colon + 1));
  return port_ != 0;
}

bool RedisServer::start(const std::string& dir, unsigned short port) {
  if (access("/usr/bin/redis-server", X_OK) != 0) return false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A port given by the caller is tried again on each attempt; otherwise each attempt gets a new
    // one.
    port_ = port ? port : freePort();
    if (!process_.start({"/usr/bin/redis-server", "--port", std::to_string(port_), "--bind",
                         "127.0.0.1", "--save", "", "--appendonly", "no", "--dir", dir,
                         "--daemonize", "no", "--protected-mode", "yes"}))
      return false;
    if (!process_.waitForLine("Ready to accept connections").empty()) return true;
    // Kills and reaps the failed child and clears its output, so the next start() begins from a
    // clean state.
    process_.stop(SIGKILL);
  }
  return false;
}

std::string HttpAnswer::header(const std::string& name) const {
  // When a header is repeated, the first one received is returned; the others remain in headers.
  for (const auto& [key, value] : headers)
    if (boost::beast::iequals(key, name)) return value;
  return std::string();
}

HttpAnswer httpRequest(unsigned short port, const std::string& target, const std::string& method,
                       std::size_t padding) {
  namespace http = boost::beast::http;
  HttpAnswer answer;
  boost::asio::io_context io;
  boost::beast::tcp_stream stream(io);
  boost::beast::error_code ec;
  stream.expires_after(std::chrono::seconds(10));
  stream.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
  if (ec) return answer;
  http::request<http::empty_body> req(http::string_to_verb(method), target, 11);
  req.set(http::field::host, "127.0.0.1");
  if (padding) req.set("X-Padding", std::string(padding, 'x'));
  http::write(stream, req, ec);
  if (ec) return answer;
  boost::beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.skip(req.method() == http::verb::head);  // the length is announced, no body follows
  http::read(stream, buffer, parser, ec);
  if (ec) return answer;
  auto res = parser.release();
  // Set only once a whole response has been parsed, so an error status such as 404 still has ok
  // true.
  answer.ok = true;
  answer.status = static_cast<int>(res.result_int());
  for (const auto& field : res) answer.headers.emplace_back(field.name_string(), field.value());
  answer.body = std::move(res.body());
  return answer;
}

}  // namespace match_test
