#include "tests/support/MqttPeers.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/FreeTcpPort.h"
#include "tests/support/ScratchFolder.h"

namespace fw::test {
namespace {

using namespace std::chrono_literals;

bool Accepts(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return ok;
}

}  // namespace

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

Broker::Broker(const std::filesystem::path& folder, std::string listenerLines, bool startNow)
    : port(FreeTcpPort()), folder_(folder), lines_(std::move(listenerLines)) {
  if (startNow) Start();
}

Broker::~Broker() {
  Stop();
}

void Broker::Start() {
  const std::filesystem::path conf = folder_ / "mosquitto.conf";
  // Run as root, the broker would become user "mosquitto" and lose the test's files.
  std::ofstream(conf) << "listener " << port << " 127.0.0.1\npersistence false\nlog_dest none\nuser "
                      << ::getpwuid(::getuid())->pw_name << "\n"
                      << lines_;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::execl(kMosquitto, kMosquitto, "-c", conf.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_TRUE(WaitFor([&] { return Accepts(port); })) << "the broker did not start";
}

void Broker::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

DroppingPort::DroppingPort(int port) {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << "port " << port;
  ::listen(socket_, 16);
  thread_ = std::thread([this] {
    while (!stop_) {
      pollfd ready{socket_, POLLIN, 0};
      if (::poll(&ready, 1, 50) > 0) {
        const int client = ::accept(socket_, nullptr, nullptr);
        if (client >= 0) {
          // As a proxy does while it finds no backend: the client's handshake has begun by then.
          std::this_thread::sleep_for(100ms);
          ::close(client);
          ++accepted_;
        }
      }
    }
  });
}

DroppingPort::~DroppingPort() {
  stop_ = true;
  thread_.join();
  ::close(socket_);
}

Listener::Listener(int port, const std::string& caFile) {
  mosquitto_lib_init();
  client_ = mosquitto_new(nullptr, true, this);
  if (!caFile.empty()) mosquitto_tls_set(client_, caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
  mosquitto_username_pw_set(client_, "listener", "listen");
  mosquitto_connect_callback_set(client_,
                                 [](mosquitto* c, void*, int) { mosquitto_subscribe(c, nullptr, "#", 0); });
  mosquitto_message_callback_set(client_, [](mosquitto*, void* self, const mosquitto_message* m) {
    auto* me = static_cast<Listener*>(self);
    std::lock_guard lock(me->mutex_);
    me->messages_.push_back(
        {m->topic, std::string(static_cast<const char*>(m->payload), static_cast<size_t>(m->payloadlen)),
         m->retain, std::chrono::steady_clock::now()});
  });
  mosquitto_subscribe_callback_set(client_, [](mosquitto*, void* self, int, int, const int*) {
    static_cast<Listener*>(self)->subscribed_ = true;
  });
  mosquitto_reconnect_delay_set(client_, 1, 1, false);
  mosquitto_connect_async(client_, caFile.empty() ? "127.0.0.1" : "localhost", port, 30);
  mosquitto_loop_start(client_);
}

Listener::~Listener() {
  mosquitto_disconnect(client_);
  mosquitto_loop_stop(client_, true);
  mosquitto_destroy(client_);
}

bool Listener::Ready() {
  return WaitFor([&] { return subscribed_.load(); });
}

std::vector<Listener::Message> Listener::Messages() {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<Listener::Message> Listener::On(const std::string& topic) {
  std::vector<Message> found;
  for (const Message& m : Messages())
    if (m.topic == topic) found.push_back(m);
  return found;
}

bool Listener::Saw(const std::string& topic, const std::string& payloadPart) {
  for (const Message& m : On(topic))
    if (m.payload.find(payloadPart) != std::string::npos) return true;
  return false;
}

std::string Listener::Last(const std::string& topic) {
  const std::vector<Message> found = On(topic);
  return found.empty() ? std::string() : found.back().payload;
}

std::vector<std::string> JsonReadBack(const std::vector<std::string>& documents) {
  ScratchFolder folder;
  const std::string input = folder.File("documents.txt");
  {
    std::ofstream out(input);
    for (const std::string& document : documents)
      out << document << '\n';
  }
  // Strict: NaN and Infinity, which JSON does not know, are refused too.
  const std::string command =
      std::string(FW_PYTHON3) +
      " -c 'import json, sys\n"
      "def refuse(name): raise ValueError(name)\n"
      "for line in open(sys.argv[1], encoding=\"utf-8\"):\n"
      "  try: print(json.dumps(json.loads(line, parse_constant=refuse), sort_keys=True, ensure_ascii=False, "
      "separators=(\",\", \":\")))\n"
      "  except ValueError as e: print(\"invalid: \" + str(e))' '" +
      input + "'";
  std::vector<std::string> lines;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return lines;
  std::string output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  ::pclose(pipe);
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace fw::test
