#pragma once
// A datagram socket where the editor listens for the test-play hand-shake: datagrams of
// little-endian i32 values, read one at a time.
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

class EditorSocket {
 public:
  // Next waits up to waitSeconds for a datagram.
  EditorSocket(const std::filesystem::path& path, int waitSeconds) : m_Path(path) {
    m_Fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    m_Bound = bind(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    timeval wait{waitSeconds, 0};
    setsockopt(m_Fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
  }
  ~EditorSocket() {
    close(m_Fd);
    std::filesystem::remove(m_Path);
  }
  EditorSocket(const EditorSocket&) = delete;
  EditorSocket& operator=(const EditorSocket&) = delete;

  bool Bound() const { return m_Bound; }
  // The next datagram as i32 values, then -999 if its length is no multiple of 4; empty when none came.
  std::vector<std::int32_t> Next() {
    std::array<unsigned char, 64> bytes{};
    const ssize_t n = recv(m_Fd, bytes.data(), bytes.size(), 0);
    std::vector<std::int32_t> values;
    for (ssize_t i = 0; i + 4 <= n; i += 4)
      values.push_back(static_cast<std::int32_t>(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                                                 (static_cast<std::uint32_t>(bytes[i + 3]) << 24)));
    if (n % 4 != 0) values.push_back(-999);
    return values;
  }
  // An editor that stopped reading: its queue filled to the brim with datagrams of its own; how many.
  int Fill() {
    const int sender = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, m_Path.c_str(), sizeof(address.sun_path) - 1);
    const std::array<unsigned char, 12> filler{};
    int sent = 0;
    while (sendto(sender, filler.data(), filler.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address)) ==
           static_cast<ssize_t>(filler.size()))
      ++sent;
    close(sender);
    return sent;
  }
  // Whether no datagram is waiting (takes one if there is).
  bool Empty() {
    std::array<unsigned char, 64> bytes{};
    return recv(m_Fd, bytes.data(), bytes.size(), MSG_DONTWAIT) < 0;
  }

 private:
  std::filesystem::path m_Path;
  int m_Fd = -1;
  bool m_Bound = false;
};
