/*
 * Sends one datagram through a fresh non-blocking Unix socket that is closed straight after and
 * sorts the outcome. The result is kSent only when every byte went, kQueueFull when the send would
 * block or found no buffers, and kNobody otherwise. A path that is empty or too long for sun_path
 * also gives kNobody.
 */
#include "platform/host/local_datagram.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

eDatagramSent SendLocalDatagram(const std::string& path, const void* data, std::size_t size) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return eDatagramSent::kNobody;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return eDatagramSent::kNobody;
  ssize_t sent = -1;
  do {
    sent = sendto(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address),
                  sizeof(address));
  } while (sent < 0 && errno == EINTR);
  // errno is read here, before close, which may set it again.
  const bool full = sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS);
  close(fd);
  if (sent == static_cast<ssize_t>(size)) return eDatagramSent::kSent;
  return full ? eDatagramSent::kQueueFull : eDatagramSent::kNobody;
}
