#pragma once
// A simulated network description whose readings do not move: both thermometer families (one of them
// parasite-powered, one over its high limit) and a switch. The adapter tests compare exact temperatures on
// it.

namespace fw::test {

inline constexpr const char* kConstantNetwork =
    "[a]\nfamily=28\nserial=0000016A0001\ntemperature=21.0625\n"
    "[b]\nfamily=10\nserial=000802B40002\ntemperature=-10.25\nparasite=yes\n"
    "[c]\nfamily=28\nserial=0000016A0003\ntemperature=31.5\nth=30\n"
    "[d]\nfamily=05\nserial=000000040004\n";

}  // namespace fw::test
