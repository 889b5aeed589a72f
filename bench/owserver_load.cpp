// The station's measuring cycle while OWFS clients hammer its owserver-protocol server: the demo station
// (`frostwarden-cli monitor`) measures alone, then with 50 clients polling a temperature as fast as they
// are answered, 100 connections that say nothing, and a stream of random requests.
//   bench_owserver_load                 (FW_BENCH_DIR chooses the scratch folder, default /tmp)
// At the end it prints the ratio of the mean cycle with the clients to the cycle alone (goal: wall <= 1.05);
// its CPU ratio counts the whole station process, the server's thread included.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "base/IniFile.h"
#include "bench/SideBySide.h"
#include "station/OwProtocol.h"
#include "station/StationFolder.h"
#include "tests/support/FreeTcpPort.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCycles = 7;  // the first cycle's line starts the clock: six cycles are timed
constexpr int kPollers = 50;
constexpr int kIdleConnections = 100;

fs::path Home() {
  const char* folder = std::getenv("FW_BENCH_DIR");
  return fs::path(folder ? folder : "/tmp") / "fw-bench-owserver";
}

const int kPort = fw::test::FreeTcpPort();

int Connect() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(kPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval timeout{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  ::close(fd);
  return -1;
}

bool ReadExactly(int fd, char* into, size_t count) {
  for (size_t got = 0; got < count;) {
    const ssize_t n = ::recv(fd, into + got, count - got, 0);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// One request and its reply on `fd`; the reply's data, or nothing when the connection ended.
std::optional<std::string> Ask(int fd, int32_t type, const std::string& path) {
  std::string request;
  const std::string payload = path + std::string(1, '\0');
  fw::ow::AppendHeader(request,
                       {0, static_cast<int32_t>(payload.size()), type, fw::ow::kFlagPersistent, 65536, 0});
  request += payload;
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
    return std::nullopt;
  std::array<char, fw::ow::kHeaderSize> header;
  if (!ReadExactly(fd, header.data(), header.size())) return std::nullopt;
  const fw::ow::Header reply = fw::ow::DecodeHeader(std::span<const uint8_t, fw::ow::kHeaderSize>(
      reinterpret_cast<const uint8_t*>(header.data()), header.size()));
  std::string data(static_cast<size_t>(std::max(reply.payload, 0)), '\0');
  if (!ReadExactly(fd, data.data(), data.size())) return std::nullopt;
  return data;
}

// The clients, running until `stop`: `answers` counts the replies they got.
class Clients {
 public:
  Clients() {
    for (int i = 0; i < kPollers; ++i)
      threads_.emplace_back([this] { Poll(); });
    threads_.emplace_back([this] { HoldIdle(); });
    threads_.emplace_back([this] { SendNoise(); });
  }
  ~Clients() {
    stop_ = true;
    for (std::thread& thread : threads_)
      thread.join();
  }
  long Answers() const { return answers_; }

 private:
  // Persistent connections where the server grants them, a new one for each request where it does not.
  void Poll() {
    std::string path;
    while (!stop_) {
      const int fd = Connect();
      if (fd < 0) continue;
      if (path.empty()) {
        const auto listing = Ask(fd, fw::ow::msgDirAll, "/");
        if (listing && listing->starts_with("/"))
          path = listing->substr(0, listing->find(',')) + "/temperature";
      } else {
        while (!stop_ && Ask(fd, fw::ow::msgRead, path))
          ++answers_;
      }
      ::close(fd);
    }
  }
  void HoldIdle() {
    std::vector<int> idle;
    while (!stop_) {
      if (idle.size() < kIdleConnections) {
        if (const int fd = Connect(); fd >= 0) idle.push_back(fd);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    for (const int fd : idle)
      ::close(fd);
  }
  void SendNoise() {
    std::mt19937 random(4304);
    while (!stop_) {
      const int fd = Connect();
      if (fd < 0) continue;
      std::string noise(random() % 200, '\0');
      for (char& c : noise)
        c = static_cast<char>(random());
      ::send(fd, noise.data(), noise.size(), MSG_NOSIGNAL);
      ::close(fd);
    }
  }

  std::atomic<bool> stop_ = false;
  std::atomic<long> answers_ = 0;
  std::vector<std::thread> threads_;
};

// A demo station that serves OWFS clients on kPort.
bool MakeStation() {
  fs::remove_all(Home());
  if (std::system((std::string(FW_CLI) + " demo '" + Home().string() + "' >/dev/null").c_str()) != 0)
    return false;
  fw::IniFile ini(fw::StationPaths{Home(), {}}.Settings().string());
  ini.WriteInteger("OwServer", "Enabled", 1);
  ini.WriteInteger("OwServer", "Port", kPort);
  return ini.Save();
}

struct Cycles {
  double wall = 0, cpu = 0;  // mean seconds per timed cycle; cpu: the station process's
  bool ok = false;
};

// `monitor --cycles kCycles`, timing its cycle lines as they arrive.
Cycles Monitor() {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::execl(FW_CLI, FW_CLI, "monitor", "--home", Home().c_str(), "--cycles", std::to_string(kCycles).c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::vector<Clock::time_point> lines;
  char chunk[4096];
  for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) > 0;)
    for (ssize_t i = 0; i < got; ++i)
      if (chunk[i] == '\n') lines.push_back(Clock::now());
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  Cycles cycles;
  cycles.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && lines.size() == kCycles;
  if (!cycles.ok) return cycles;
  cycles.wall = std::chrono::duration<double>(lines.back() - lines.front()).count() / (kCycles - 1);
  cycles.cpu = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6) /
               kCycles;
  return cycles;
}

void Measure(benchmark::State& state, const char* name, bool withClients) {
  if (!MakeStation()) {
    state.SkipWithError("no demo station");
    return;
  }
  for (auto _ : state) {
    std::optional<Clients> clients;
    if (withClients) clients.emplace();
    const Cycles cycles = Monitor();
    if (!cycles.ok) state.SkipWithError("monitor failed");
    state.SetIterationTime(cycles.wall);
    fw::bench::SpentByName()[name] = {cycles.wall, cycles.cpu};
    if (clients) state.counters["answers"] = static_cast<double>(clients->Answers());
  }
}

void CycleAlone(benchmark::State& state) {
  Measure(state, "cycle alone", false);
}

void CycleWithClients(benchmark::State& state) {
  Measure(state, "cycle with 50 clients", true);
}

BENCHMARK(CycleAlone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(CycleWithClients)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fw::bench::Compare("cycle with 50 clients", "cycle alone", "<= 1.05");
  fs::remove_all(Home());
  return 0;
}
