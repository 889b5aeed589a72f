/*
 * Checks the calling thread's id against the stored owner and aborts the process on a mismatch.
 */
#include "station/OwnThread.h"

#include <cstdio>
#include <cstdlib>

namespace fw {

void OwnThread::Require(const char* kind, const char* name) const {
  if (std::this_thread::get_id() == owner_) return;
  std::fprintf(stderr, "%s %s was called off its thread\n", kind, name);
  std::abort();
}

}  // namespace fw
