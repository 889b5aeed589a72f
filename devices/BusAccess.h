#pragma once
// The driver calls both 1-Wire banks make the same way: checking the session, selecting a device's ROM
// and walking the devices a family search finds.

#include <array>
#include <cstdint>
#include <functional>

#include "net/DSSession.h"
#include "net/TmexConst.h"

namespace fw {

using RomWords = std::array<uint16_t, 8>;

// -200 without a session, otherwise the session's own check (1 is usable).
int16_t CheckSession(TDSSession* session);
// Selects the record's ROM for the next access: 1 on success; -2 without a session or when the driver
// reports a failure.
int16_t SelectRom(TDSSession* session, TMState& state, const TSensorInfo& record);

// Fills the record's FamilySpec with the driver's text for the device in the state.
void ReadFamilySpec(TDSSession& session, TMState& state, TSensorInfo& record);

// Walks the devices that TMNext finds after a family search setup. `cancelled` is asked before each
// device; `found` gets its fetched ROM, or null when fetching failed, and says whether to go on.
void WalkSearch(TDSSession& session, TMState& state, const std::function<bool()>& cancelled,
                const std::function<bool(const RomWords*)>& found);

}  // namespace fw
