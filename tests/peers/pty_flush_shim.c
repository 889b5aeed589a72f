// Preloaded into the independent 1-Wire programs that the adapter emulators are tested against. On a real
// port, bytes handed to the driver are on the wire at once, so a host that flushes its output right after
// writing loses nothing; on a pseudo-terminal the flush would drop them before the emulator reads them.
// Here an output flush leaves the written bytes alone and drops only unread input.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <termios.h>

int tcflush(int fd, int queue) {
  static int (*next)(int, int);
  if (!next) next = (int (*)(int, int))dlsym(RTLD_NEXT, "tcflush");
  if (queue == TCOFLUSH) return 0;
  return next(fd, queue == TCIOFLUSH ? TCIFLUSH : queue);
}
