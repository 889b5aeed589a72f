#pragma once
// A TCP port on 127.0.0.1 that nothing listens on just now, for a test peer (broker, server) to take.

namespace fw::test {

int FreeTcpPort();

}  // namespace fw::test
