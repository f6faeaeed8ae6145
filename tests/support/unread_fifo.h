#pragma once
// A FIFO's reading end, open and never read: what the program writes into it stands for a reader that
// stopped reading (a pager left open, a device that stopped answering). Once it is full, the writer's
// next write waits for good.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class cUnreadFifo {
 public:
  // Makes the FIFO and opens its reading end, so that the writer's open does not wait for a reader.
  // The pipe holds one page, not the system's 64 KiB: the writer fills it with its first lines, where a
  // sanitizer build's player needed some 20 s of processor time to fill the 64 KiB.
  explicit cUnreadFifo(const std::filesystem::path& fifo) : fd(OpenOnePage(fifo)) {}
  ~cUnreadFifo() {
    if (fd >= 0) close(fd);
  }
  cUnreadFifo(const cUnreadFifo&) = delete;
  cUnreadFifo& operator=(const cUnreadFifo&) = delete;

  // Whether a write of a page no longer fits: the writer's next write waits.
  bool Full() const {
    int queued = 0;
    return ioctl(fd, FIONREAD, &queued) == 0 && fcntl(fd, F_GETPIPE_SZ) - queued < 4096;
  }
  const int fd;

 private:
  // The reading end, or -1 when the FIFO cannot be made, opened or shrunk.
  static int OpenOnePage(const std::filesystem::path& fifo) {
    const int fd = mkfifo(fifo.c_str(), 0600) == 0 ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    if (fd >= 0 && fcntl(fd, F_SETPIPE_SZ, 4096) < 0) {
      close(fd);
      return -1;
    }
    return fd;
  }
};

// Whether a thread of process pid waits in a write to a pipe (a FIFO included) for room: a full pipe
// whose writer still had room for its last line is not enough.
inline bool WaitsInPipeWrite(pid_t pid) {
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "wchan");
    std::string where;
    // pipe_write, or anon_pipe_write where the kernel names the write to an unnamed pipe apart
    if (in >> where && where.find("pipe_write") != std::string::npos) return true;
  }
  return false;
}
