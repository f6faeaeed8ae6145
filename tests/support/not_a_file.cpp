/*
 * Makes each of four things that are not regular files at a path: a FIFO, a symbolic link to
 * /dev/zero, a folder and a Unix socket bound there.
 */
#include "tests/support/not_a_file.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace fs = std::filesystem;

namespace {

bool MakeSocket(const fs::path& host) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Relative to the test's folder, the current one: a socket's path must be short.
  const std::string path = fs::relative(host).string();
  // sun_path must also hold the terminating zero, so the path must be strictly shorter.
  const bool fits = path.size() < sizeof address.sun_path;
  if (fits) std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool bound = fits && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // Closing the socket leaves its file behind, which is all a test needs at that path.
  close(fd);
  return bound;
}

}  // namespace

const sNotAFile kNotFiles[4] = {
    {"FIFO", [](const fs::path& host) { return mkfifo(host.c_str(), 0666) == 0; }},
    {"link to /dev/zero",
     [](const fs::path& host) {
       std::error_code ec;
       fs::create_symlink("/dev/zero", host, ec);
       return !ec;
     }},
    {"folder", [](const fs::path& host) { return fs::create_directory(host); }},
    {"socket", MakeSocket},
};
