#pragma once
// The adapter port that the --port, --adapter and --home options name, opened as a session.

#include <memory>
#include <string>

#include "cli/Command.h"
#include "net/DSSession.h"
#include "net/TmexBusDriver.h"
#include "station/Settings.h"

namespace fw::cli {

class NetworkPort {
 public:
  // --port takes a port name (COM1, LPT1, USB1), resolved through the [Ports] map of the station folder,
  // or a map value itself ("simulator:PATH", "/dev/ttyUSB0").
  static constexpr const char* Usage =
      "[--port COM1|USB1|VALUE] [--adapter DS9097E|DS9097U|DS1410E|DS1490] [--home DIR]";

  // Null with the problem when the options do not make sense.
  static std::unique_ptr<NetworkPort> FromArgs(const Args& args, std::string& problem);
  // The port and adapter the options name, else the station's own from its settings.
  static std::unique_ptr<NetworkPort> OfStation(const Args& args, const StationSettings& settings,
                                                const std::string& stationFolder, std::string& problem);

  // Opens the session; on failure returns false with the status, its message and the driver's reason.
  bool Open(std::string& problem);
  TDSSession& Session() { return session_; }
  TmexDriver& Driver() { return driver_; }
  int32_t Handle() const { return session_.Handle(); }

 private:
  NetworkPort(PortMap ports, const std::string& stationFolder, int serialBaud, TDriver type, int num);

  TmexBusDriver driver_;
  TDSSession session_;
};

}  // namespace fw::cli
