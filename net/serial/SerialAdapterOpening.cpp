#include "net/serial/SerialAdapterOpening.h"

#include "net/serial/Ds2480Bus.h"
#include "net/serial/PassiveBus.h"
#include "net/serial/TtyLine.h"

namespace fw {
namespace {

constexpr int16_t kPortTypePassive = 1, kPortTypeDs2480 = 5;

}  // namespace

BusOpening OpenSerialAdapter(const std::string& path, int16_t portType, int ds2480Baud) {
  if (portType != kPortTypePassive && portType != kPortTypeDs2480)
    return {nullptr, "a serial device takes a DS9097E or a DS9097U adapter"};
  std::string problem;
  std::unique_ptr<TtyLine> line = TtyLine::Open(path, problem);
  if (!line) return {nullptr, problem};
  std::unique_ptr<SerialAdapterBus> bus;
  if (portType == kPortTypeDs2480)
    bus = std::make_unique<Ds2480Bus>(std::move(line), ds2480Baud);
  else
    bus = std::make_unique<PassiveBus>(std::move(line));
  if (!bus->Detect())
    return {nullptr, std::string("adapter not found: no ") +
                         (portType == kPortTypeDs2480 ? "DS9097U (DS2480B)" : "DS9097E") + " answers on " +
                         path};
  std::string notice = bus->Notice();
  return {std::move(bus), {}, std::move(notice)};
}

}  // namespace fw
