#include "tests/support/nfs/nfs_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> s_Nfs{false};

}  // namespace

void UseNfsLocks(bool on) { s_Nfs = on; }

// Every flock of the program linking this, the game files' included.
extern "C" int flock(int fd, int operation) {
  if (!s_Nfs) return static_cast<int>(syscall(SYS_flock, fd, operation));
  struct flock range {};
  range.l_whence = SEEK_SET;  // from the start, to the end of the file whatever its length
  switch (operation & ~LOCK_NB) {
    case LOCK_SH:
      range.l_type = F_RDLCK;
      break;
    case LOCK_EX:
      range.l_type = F_WRLCK;
      break;
    case LOCK_UN:
      range.l_type = F_UNLCK;
      break;
    default:
      errno = EINVAL;
      return -1;
  }
  if (fcntl(fd, (operation & LOCK_NB) ? F_SETLK : F_SETLKW, &range) == 0) return 0;
  if (errno == EACCES || errno == EAGAIN) errno = EWOULDBLOCK;
  return -1;
}
