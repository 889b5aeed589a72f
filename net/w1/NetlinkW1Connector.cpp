#include "net/w1/NetlinkW1Connector.h"

#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fw {
namespace {

std::string Why(const char* step) {
  if (errno == EPERM || errno == EACCES)
    return std::string("the w1 netlink connector is closed to this user here (") + step + ": " +
           std::strerror(errno) + "): the kernel asks no privilege for it, so a security policy refuses it";
  if (errno == EPROTONOSUPPORT || errno == ENOENT)
    return "the kernel has no 1-Wire master (it has no netlink connector)";
  return std::string("the w1 netlink connector: ") + step + ": " + std::strerror(errno);
}

}  // namespace

std::unique_ptr<NetlinkW1Connector> NetlinkW1Connector::Open(std::string& problem) {
  const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_CONNECTOR);
  if (fd < 0) {
    problem = Why("socket");
    return nullptr;
  }
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  // No multicast group: the kernel answers a request to the port that sent it. Joining a group (the w1
  // connector's events go to group CN_W1_IDX, mask 1 << (CN_W1_IDX - 1)) needs CAP_NET_ADMIN, and the
  // station uses no events.
  address.nl_groups = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    problem = Why("bind");
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<NetlinkW1Connector>(new NetlinkW1Connector(fd));
}

NetlinkW1Connector::~NetlinkW1Connector() {
  ::close(fd_);
}

bool NetlinkW1Connector::Send(std::span<const uint8_t> message) {
  std::vector<uint8_t> packet(NLMSG_SPACE(message.size()), 0);
  nlmsghdr header{};
  header.nlmsg_len = static_cast<uint32_t>(NLMSG_LENGTH(message.size()));
  header.nlmsg_type = NLMSG_DONE;
  header.nlmsg_pid = static_cast<uint32_t>(::getpid());
  std::memcpy(packet.data(), &header, sizeof header);
  std::copy(message.begin(), message.end(), packet.begin() + NLMSG_HDRLEN);
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  ssize_t sent;
  do
    sent = ::sendto(fd_, packet.data(), header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
                    sizeof kernel);
  while (sent < 0 && errno == EINTR);
  if (sent < 0) sendProblem_ = Why("send");
  return sent == static_cast<ssize_t>(header.nlmsg_len);
}

std::optional<std::vector<uint8_t>> NetlinkW1Connector::Receive(int timeoutMs) {
  pollfd waiting{fd_, POLLIN, 0};
  int ready;
  do
    ready = ::poll(&waiting, 1, timeoutMs);
  while (ready < 0 && errno == EINTR);
  if (ready <= 0) return std::nullopt;
  std::vector<uint8_t> packet(65536);
  const ssize_t got = ::recv(fd_, packet.data(), packet.size(), 0);
  if (got < static_cast<ssize_t>(NLMSG_HDRLEN)) return std::vector<uint8_t>{};
  nlmsghdr header;
  std::memcpy(&header, packet.data(), sizeof header);
  const size_t length = std::min<size_t>(header.nlmsg_len, static_cast<size_t>(got));
  if (length < NLMSG_HDRLEN) return std::vector<uint8_t>{};
  return std::vector<uint8_t>(packet.begin() + NLMSG_HDRLEN, packet.begin() + static_cast<ptrdiff_t>(length));
}

}  // namespace fw
