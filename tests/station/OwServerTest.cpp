// The owserver-protocol server on real sockets: what a network may send it (stalled, oversized, broken,
// too many connections) costs the other clients nothing, and a port it cannot take is journaled.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "station/OwServer.h"
#include "station/StationTexts.h"
#include "tests/station/OwMessages.h"
#include "tests/support/FreeTcpPort.h"

namespace fw {
namespace {

using namespace fw::ow;
using ::testing::HasSubstr;

constexpr size_t kMaxConnections = 64;  // the server's bound

// A client's connection; every wait on it ends after a few seconds, so a server that fails cannot hang
// the test.
class Client {
 public:
  explicit Client(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() { ::close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Connected() const { return connected_; }
  bool Send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // The next message; nothing when the server closed the connection instead.
  std::optional<Message> Receive() {
    std::string header(kHeaderSize, '\0');
    if (!ReadExactly(header)) return std::nullopt;
    Message message = Messages(header)[0];
    message.data.assign(static_cast<size_t>(std::max(message.header.payload, 0)), '\0');
    if (!ReadExactly(message.data)) return std::nullopt;
    return message;
  }
  // The server closed the connection (rather than leaving it open or timing out).
  bool ClosedByServer() {
    char byte;
    return ::recv(fd_, &byte, 1, 0) == 0;
  }

 private:
  bool ReadExactly(std::string& into) {
    for (size_t got = 0; got < into.size();) {
      const ssize_t n = ::recv(fd_, into.data() + got, into.size() - got, 0);
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return true;
  }

  int fd_;
  bool connected_ = false;
};

class OwServerTest : public ::testing::Test {
 protected:
  OwServerTest() {
    keys.Enabled = true;
    keys.Port = port;
    server.Configure(keys);
    OwDevice thermometer;
    thermometer.rom = {0x28, 0x2F, 0x0C, 0x6A, 0x01, 0x00, 0x00, 0x8D};
    thermometer.answered = true;
    thermometer.celsius = 21.0625;
    snapshot.devices = {thermometer};
    snapshot.expires = std::chrono::steady_clock::now() + std::chrono::hours(1);
    server.Serve(snapshot);
  }

  // The temperature as a client on a fresh connection reads it.
  std::optional<std::string> ReadTemperature(uint32_t flags = 0) {
    Client client(port);
    if (!client.Send(RequestBytes(msgRead, "/28.2F0C6A010000/temperature", flags))) return std::nullopt;
    const std::optional<Message> reply = client.Receive();
    if (!reply || reply->header.type < 0) return std::nullopt;
    return reply->data;
  }

  const StationTexts texts;
  std::vector<std::pair<std::string, std::string>> journal;
  std::vector<std::string> status;
  OwServer server{
      texts,
      [this](const std::string& event, const std::string& extra) { journal.emplace_back(event, extra); },
      [this](const std::string& text) { status.push_back(text); }};
  const int port = test::FreeTcpPort();
  OwServerKeys keys;
  OwSnapshot snapshot;
};

TEST_F(OwServerTest, ServesEachNewSnapshotAndJournalsWhereItListens) {
  ASSERT_TRUE(server.Running());
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].first, "Сервер OWFS принимает запросы на 127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(ReadTemperature(kFlagTrim), "21.0625");
  snapshot.devices[0].celsius = -3.5;
  server.Serve(snapshot);
  EXPECT_EQ(ReadTemperature(kFlagTrim), "-3.5");

  // A persistent connection answers request after request.
  Client client(port);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(client.Send(RequestBytes(msgRead, "/28.2F0C6A010000/family", kFlagPersistent)));
    const std::optional<Message> reply = client.Receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, "28");
    EXPECT_TRUE(reply->header.flags & kFlagPersistent);
  }
}

TEST_F(OwServerTest, WhatANetworkSendsCostsTheOtherClientsNothing) {
  // Half a header, then silence: the others are answered meanwhile.
  Client stalled(port);
  ASSERT_TRUE(stalled.Send(RequestBytes(msgRead, "/28.2F0C6A010000/temperature").substr(0, 10)));
  EXPECT_EQ(ReadTemperature(), "     21.0625");

  // A request too large to be read: refused and closed.
  Client oversize(port);
  ASSERT_TRUE(oversize.Send(Bytes({0, kMaxRequestBody + 1, msgRead, kFlagPersistent, kWhole, 0})));
  const std::optional<Message> refusal = oversize.Receive();
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->header.type, kErrMessageSize);
  EXPECT_TRUE(oversize.ClosedByServer());

  // A negative length: closed without an answer.
  Client broken(port);
  ASSERT_TRUE(broken.Send(Bytes({0, -1, msgRead, 0, kWhole, 0})));
  EXPECT_TRUE(broken.ClosedByServer());

  // A client that sends request after request without reading a reply fills its own socket only.
  Client greedy(port);
  std::string requests;
  for (int i = 0; i < 2000; ++i)
    requests += RequestBytes(msgDirAll, "/", kFlagPersistent);
  ASSERT_TRUE(greedy.Send(requests));
  EXPECT_EQ(ReadTemperature(), "     21.0625");
  // The stalled client is still served once it completes its request.
  ASSERT_TRUE(stalled.Send(RequestBytes(msgRead, "/28.2F0C6A010000/temperature").substr(10)));
  const std::optional<Message> late = stalled.Receive();
  ASSERT_TRUE(late);
  EXPECT_EQ(late->data, "     21.0625");
}

TEST_F(OwServerTest, BeyondTheBoundASilentConnectionMakesWayAndBusyServersKeepNoneOpen) {
  const std::string request = RequestBytes(msgRead, "/28.2F0C6A010000/family", kFlagPersistent);
  std::vector<std::unique_ptr<Client>> busy;
  for (size_t i = 0; i < kMaxConnections; ++i) {
    busy.push_back(std::make_unique<Client>(port));
    ASSERT_TRUE(busy.back()->Send(request.substr(0, 10)));
  }
  Client beyond(port);
  EXPECT_TRUE(beyond.ClosedByServer()) << "every place holds part of a request";

  // More than half the bound open: a client asking to persist is answered and closed.
  Client& first = *busy.front();
  ASSERT_TRUE(first.Send(request.substr(10)));
  const std::optional<Message> reply = first.Receive();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->data, "28");
  EXPECT_FALSE(reply->header.flags & kFlagPersistent);
  EXPECT_TRUE(first.ClosedByServer());

  // The freed place goes to a connection that says nothing, which makes way for the next one.
  Client silent(port);
  // A new connection is not silent before it had a moment to speak.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Client next(port);
  EXPECT_TRUE(silent.ClosedByServer());
  ASSERT_TRUE(next.Send(request));
  const std::optional<Message> answered = next.Receive();
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->data, "28");
}

TEST_F(OwServerTest, APortTakenIsJournaledAndTheOtherServerGoesOn) {
  OwServer second(
      texts,
      [this](const std::string& event, const std::string& extra) { journal.emplace_back(event, extra); },
      [this](const std::string& text) { status.push_back(text); });
  second.Configure(keys);
  EXPECT_FALSE(second.Running());
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[1].first, "Сервер OWFS не запущен");
  EXPECT_THAT(journal[1].second, HasSubstr("127.0.0.1:" + std::to_string(port) + ": "));
  EXPECT_EQ(status, std::vector<std::string>{"Сервер OWFS не запущен"});
  EXPECT_EQ(ReadTemperature(), "     21.0625");

  // Turned off, the port is free: nothing answers there.
  keys.Enabled = false;
  server.Configure(keys);
  EXPECT_FALSE(server.Running());
  EXPECT_FALSE(Client(port).Connected());
}

}  // namespace
}  // namespace fw
