#pragma once
// owserver's answer to one request, from a snapshot of the station's devices: the root lists the devices,
// a device's directory its files, a read gives a file's content, presence tells whether a device answered;
// a write is refused as a read-only owserver refuses it. Nothing here touches the network or the bus.

#include <chrono>
#include <string>

#include "station/OwProtocol.h"
#include "station/OwSnapshot.h"

namespace fw::ow {

struct Reply {
  std::string bytes;      // one message, or a listing's several
  bool keepOpen = false;  // the client asked for a persistent connection and got it
};

// `now` decides whether the snapshot's readings are still the latest; `mayPersist` false refuses a
// persistent connection (the server is busy), so the connection closes after the reply.
Reply Respond(const Request& request, const OwSnapshot& snapshot, std::chrono::steady_clock::time_point now,
              bool mayPersist);
// The answer to a request too large to be read; the connection closes after it.
Reply RefuseOversize(const Header& request);

}  // namespace fw::ow
