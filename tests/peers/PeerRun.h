#pragma once
// Running the independent programs the emulators are proved against: each with a library preloaded and
// variables of its own added to the environment, its output in a file.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace fw::test {

bool Installed(const std::string& program);

// Where OWFS shows the device of a ROM written family first: /FF.SSSSSSSSSSSS.
std::string OwfsDevice(const std::string& rom);

// Starts a program with `environment` ("NAME=value", LD_PRELOAD among them) added to this one's; its
// output goes to `output`, its errors to `output` + ".err".
pid_t Spawn(const std::vector<std::string>& args, const std::string& output,
            const std::vector<std::string>& environment);

struct Ran {
  int status = -1;
  std::string out;
};

Ran RunPeer(const std::vector<std::string>& args, const std::string& output,
            const std::vector<std::string>& environment = {});

// owserver on the adapter its options name, from its start until it is stopped: it is started again (on
// another port) until owdir lists its root, at most three times, since a loaded machine can miss the
// few milliseconds its set-up of a serial adapter allows, and its port may be taken meanwhile.
class Owserver {
 public:
  Owserver(const std::vector<std::string>& adapterOptions, const std::string& folder,
           const std::vector<std::string>& environment);
  ~Owserver() { Stop(); }
  Owserver(const Owserver&) = delete;
  Owserver& operator=(const Owserver&) = delete;

  // The listing of "/", status 0 once it answered.
  const Ran& Listing() const { return listing_; }
  // The text of an owread of `path`; null when it fails.
  std::optional<std::string> Read(const std::string& path) const;
  bool Write(const std::string& path, const std::string& value) const;
  // Ends the server as a signal to stop does; what it logged.
  std::string Stop();

 private:
  std::string folder_;
  std::string port_;
  pid_t pid_ = -1;
  Ran listing_;
};

}  // namespace fw::test
