#pragma once
// One datagram to a local (Unix domain) socket, fire and forget: the sender does not care whether
// anyone listens, as a window message sent to a window that is not there goes nowhere, and never
// waits for a reader: a peer that stops reading would hold the sender for good.
#include <cstddef>
#include <string>

enum class eDatagramSent { kSent, kNobody, kQueueFull };

// kNobody: no socket there, or nothing listens; kQueueFull: the reader's queue has no room (it stopped
// reading), and the datagram is dropped.
eDatagramSent SendLocalDatagram(const std::string& path, const void* data, std::size_t size);
