/*
 * Runs a TCP listener and its connections on one thread around poll, answering requests from a
 * snapshot other threads may replace. Bytes received gather in a connection's input until a
 * request is complete; its reply goes to the output, and the next request waits until that is
 * sent. The connections belong to the thread alone, and only the snapshot is shared under a lock.
 * The descriptors are opened before the thread starts and closed after it has ended, so they need
 * none.
 */
#include "station/OwServer.h"

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "station/OwProtocol.h"
#include "station/OwResponder.h"
#include "station/StationTexts.h"
#include "station/TextRegistry.h"

namespace fw {
namespace {

using Clock = std::chrono::steady_clock;

constexpr TextDefault kOwServerStarted{"Messages", "OwServerStarted", "Сервер OWFS принимает запросы на %s"};
constexpr TextDefault kOwServerNotStarted{"Messages", "OwServerNotStarted", "Сервер OWFS не запущен"};
constexpr std::array<TextDefault, 2> kOwServerTexts{kOwServerStarted, kOwServerNotStarted};
const TextTableRegistration kRegistered(kOwServerTexts);

// Beyond this a new connection takes the place of the longest silent one, or is closed when none is;
// above half of them, a client asking for a persistent connection is answered and closed, so that polling
// clients cannot keep the others out.
constexpr size_t kMaxConnections = 64;
constexpr size_t kMaxPersistent = kMaxConnections / 2;
// A connection that neither completes a request nor takes its reply for this long is closed: a client
// that stalls or vanished without a word.
constexpr auto kIdleTimeout = std::chrono::seconds(10);
// A new connection has this long to begin its request before it counts as silent.
constexpr auto kSilentGrace = std::chrono::seconds(1);
constexpr size_t kReadChunk = 4096;
// 24 + 8192 = 8216 bytes: a buffer this full can't be an incomplete request, so framing never
// needs more room.
constexpr size_t kMaxUnread = ow::kHeaderSize + ow::kMaxRequestBody;

std::string Endpoint(const OwServerKeys& keys) {
  // An IPv6 address is bracketed to keep its colons apart from the port's: "::1" with 4304 gives
  // "[::1]:4304".
  const bool v6 = keys.Address.find(':') != std::string::npos;
  return (v6 ? "[" + keys.Address + "]" : keys.Address) + ":" + std::to_string(keys.Port);
}

}  // namespace

// Nothing closes `fd` on destruction, so whoever removes a connection from the vector must close
// it first.
struct OwServer::Connection {
  int fd = -1;
  std::string in, out;
  bool closeAfterReply = false;
  bool closed = false;
  Clock::time_point lastProgress;

  // Has waited for nothing (no part of a request, no reply) for longer than a client takes to speak.
  bool Silent(Clock::time_point now) const {
    return in.empty() && out.empty() && now - lastProgress >= kSilentGrace;
  }
};

OwServer::OwServer(const StationTexts& texts,
                   std::function<void(const std::string&, const std::string&)> journal,
                   std::function<void(const std::string&)> status)
    : texts_(texts),
      journal_(std::move(journal)),
      status_(std::move(status)),
      snapshot_(std::make_shared<const OwSnapshot>()) {}

OwServer::~OwServer() {
  Stop();
}

void OwServer::Configure(const OwServerKeys& keys) {
  // Unchanged keys leave the clients connected. After a failed start no thread is running, so the
  // same keys try again.
  if (Running() && keys == keys_) return;
  Stop();
  keys_ = keys;
  if (!keys.Enabled) return;
  std::string error;
  if (!Listen(keys, error)) {
    journal_(texts_.Text(kOwServerNotStarted), Endpoint(keys) + ": " + error);
    status_(texts_.Text(kOwServerNotStarted));
    return;
  }
  thread_ = std::thread([this] { Run(); });
  journal_(texts_.Text(kOwServerStarted, {Endpoint(keys)}), {});
}

bool OwServer::Listen(const OwServerKeys& keys, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int failed =
          ::getaddrinfo(keys.Address.c_str(), std::to_string(keys.Port).c_str(), &hints, &found)) {
    error = ::gai_strerror(failed);
    return false;
  }
  error = "no address";
  // A name may resolve to several addresses; the first that can be bound is used, and if none can,
  // the last failure is reported.
  for (const addrinfo* a = found; a && listener_ < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    if (fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
        ::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
      listener_ = fd;
      break;
    }
    // Read before close, which may change errno.
    error = std::strerror(errno);
    if (fd >= 0) ::close(fd);
  }
  ::freeaddrinfo(found);
  if (listener_ < 0) return false;
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ >= 0) return true;
  error = std::strerror(errno);
  ::close(std::exchange(listener_, -1));
  return false;
}

// The order matters: wake the thread, wait for its end, then close. Closing first could leave it
// polling a descriptor number already reused elsewhere. A second call finds nothing to do.
void OwServer::Stop() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    thread_.join();
  }
  for (int* fd : {&listener_, &wake_})
    if (*fd >= 0) ::close(std::exchange(*fd, -1));
}

void OwServer::Serve(OwSnapshot snapshot) {
  // Built before the lock is taken, so readers wait only for the exchange of pointers.
  auto shared = std::make_shared<const OwSnapshot>(std::move(snapshot));
  const std::lock_guard lock(snapshotLock_);
  snapshot_ = std::move(shared);
}

std::shared_ptr<const OwSnapshot> OwServer::Snapshot() const {
  const std::lock_guard lock(snapshotLock_);
  return snapshot_;
}

void OwServer::Run() {
  std::vector<Connection> connections;
  std::vector<pollfd> polled;
  for (;;) {
    // Slots 0 and 1 are fixed, so connection i is polled in slot i + 2. That holds only while the
    // vector stays unchanged, which is why closed connections are merely marked in the loop below
    // and new ones accepted after it.
    polled.assign({{wake_, POLLIN, 0}, {listener_, POLLIN, 0}});
    Clock::time_point deadline = Clock::now() + kIdleTimeout;
    for (const Connection& c : connections) {
      // While a reply is unsent only writing is awaited, so a client that doesn't take its replies
      // isn't read further.
      polled.push_back({c.fd, static_cast<short>(c.out.empty() ? POLLIN : POLLOUT), 0});
      deadline = std::min(deadline, c.lastProgress + kIdleTimeout);
    }
    // Rounded up: with 0.4 ms left, rounding down would give a wait of 0 and spin until the
    // deadline.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (::poll(polled.data(), polled.size(), static_cast<int>(std::max<int64_t>(wait, 0))) < 0 &&
        errno != EINTR)
      break;
    if (polled[0].revents) break;
    const bool mayPersist = connections.size() <= kMaxPersistent;
    for (size_t i = 0; i < connections.size(); ++i) {
      Connection& c = connections[i];
      const short events = polled[i + 2].revents;
      if (events & (POLLERR | POLLNVAL)) c.closed = true;
      if (!c.closed && (events & (POLLIN | POLLHUP))) Receive(c, mayPersist);
      if (!c.closed && (events & POLLOUT)) {
        Send(c);
        // Further requests may already lie in the input buffer, and poll doesn't report bytes that
        // were read before.
        Answer(c, mayPersist);
      }
      if (Clock::now() - c.lastProgress >= kIdleTimeout) c.closed = true;
    }
    std::erase_if(connections, [](const Connection& c) {
      if (c.closed) ::close(c.fd);
      return c.closed;
    });
    if (polled[1].revents & POLLIN) Accept(connections);
  }
  for (const Connection& c : connections)
    ::close(c.fd);
}

void OwServer::Accept(std::vector<Connection>& connections) {
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (connections.size() >= kMaxConnections) {
      // The longest silent connection makes way, so that a flood of silent ones cannot lock clients out.
      const Clock::time_point now = Clock::now();
      const auto silent =
          std::min_element(connections.begin(), connections.end(), [now](const auto& a, const auto& b) {
            // Orders silent connections before the others and the longest silent first; if the
            // first one found isn't silent, none is.
            return a.Silent(now) && (!b.Silent(now) || a.lastProgress < b.lastProgress);
          });
      if (!silent->Silent(now)) {
        ::close(fd);
        continue;
      }
      ::close(silent->fd);
      connections.erase(silent);
    }
    connections.push_back({fd, {}, {}, false, false, Clock::now()});
  }
}

void OwServer::Receive(Connection& c, bool mayPersist) {
  char chunk[kReadChunk];
  const size_t room = std::min(sizeof chunk, kMaxUnread - c.in.size());
  const ssize_t got = ::recv(c.fd, chunk, room, 0);
  if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    c.closed = true;
    return;
  }
  if (got < 0) return;
  c.in.append(chunk, static_cast<size_t>(got));
  c.lastProgress = Clock::now();
  Answer(c, mayPersist);
}

// Answers the requests the connection holds, one at a time: the next only once the last reply is out.
void OwServer::Answer(Connection& c, bool mayPersist) {
  // A reply that couldn't be sent whole ends the loop, and Run resumes it when the socket takes
  // more. After a closing reply, requests still buffered go unanswered.
  while (c.out.empty() && !c.closed && !c.closeAfterReply) {
    const ow::Framed framed = ow::FrameRequest(c.in);
    switch (framed.kind) {
      case ow::Framed::Incomplete:
        return;
      case ow::Framed::Broken:
        c.closed = true;
        return;
      case ow::Framed::Oversize:
        c.out = ow::RefuseOversize(framed.request.header).bytes;
        c.closeAfterReply = true;
        break;
      case ow::Framed::Complete: {
        // The temporary pointer lives to the end of this statement, so the snapshot outlasts the
        // answer even if Serve replaces it meanwhile.
        const ow::Reply reply = ow::Respond(framed.request, *Snapshot(), Clock::now(), mayPersist);
        c.in.erase(0, framed.consumed);
        c.out = reply.bytes;
        c.closeAfterReply = !reply.keepOpen;
        break;
      }
    }
    Send(c);
  }
}

void OwServer::Send(Connection& c) {
  while (!c.out.empty()) {
    // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
    // which by default ends the process.
    const ssize_t sent = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) c.closed = true;
      return;
    }
    c.out.erase(0, static_cast<size_t>(sent));
    c.lastProgress = Clock::now();
  }
  // Reached only once the whole reply is handed to the socket.
  if (c.closeAfterReply) c.closed = true;
}

}  // namespace fw
